#pragma once
// The frame shared by the settings screen and the screens it opens: a top bar with a back arrow
// and the title, and a column of bounded width centred on the page.

#include <QMargins>
#include <QWidget>
#include <functional>

class CCEmptyState;
class CCIconButton;
class QScrollArea;
class QVBoxLayout;

class SettingsTopBar final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsTopBar(const QString &title, QWidget *parent = nullptr);
    [[nodiscard]] CCIconButton *backButton() const { return _back; }

private:
    CCIconButton *_back;
};

namespace settings {

// A column at most `maxWidth` wide, centred in `host` with `margins` around it. Returns the
// column's layout (no margins, no spacing).
QVBoxLayout *centredColumn(QWidget *host, int maxWidth, const QMargins &margins);
// The same column inside a scroll area through which the page's background shows; `column`
// receives its layout.
QScrollArea *scrollingColumn(QWidget *parent, int maxWidth, const QMargins &margins,
                             QVBoxLayout **column);

// A screen that writes back what it loaded has three faces, in this order in its stack: a
// spinner while loading, its content, and, when the load failed, an error with "Retry" in
// place of anything that could save.
enum LoadFace { LoadingFace = 0, ContentFace = 1, FailedFace = 2 };
[[nodiscard]] int loadFace(bool loading, bool failed);
// The failed face: `title` and `text` over a "Retry" button that runs `retry`.
[[nodiscard]] CCEmptyState *loadFailedFace(const QString &title, const QString &text,
                                           std::function<void()> retry, QWidget *parent);

} // namespace settings
