#pragma once
// The text cursor in the accent colour. Stock text fields draw their cursor by inverting the
// pixels under it, which comes out ink on every light fill whatever the palette says; here the
// stock cursor is made zero wide and a gold one is laid over the focused field instead, with
// the usual blink (steady under reduced motion).

#include <QProxyStyle>

class QWidget;

// The application style with the gold cursor: wraps `base` (taking it over) and draws the
// cursor of every line edit and editable text edit it polishes.
class CCCaretStyle final : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr qreal kCaretWidth = 2;

    explicit CCCaretStyle(QStyle *base);

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    using QProxyStyle::polish;
    void polish(QWidget *widget) override;

    // The gold cursor's box inside `editor` (a line edit, or a text edit's viewport for a text
    // edit), or an empty rect when it shows none now (unfocused, read-only, blinked off).
    [[nodiscard]] static QRect caretRect(const QWidget *editor);
};
