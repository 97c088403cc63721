#pragma once
// Text in a type style with its line height, wrapped or on one line with an ellipsis, laid out
// in the text's own direction.

#include "theme/app_typography.h"

#include <QLabel>
#include <QWidget>

class CCTextLabel : public QWidget {
    Q_OBJECT
public:
    CCTextLabel(const QString &text, const CCTextStyle &style, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return _text; }
    void setStyle(const CCTextStyle &style);
    const CCTextStyle &style() const { return _style; }
    // 0 = as many lines as needed; 1 = one line with an ellipsis.
    void setMaxLines(int lines);
    void setAlignment(Qt::Alignment align);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return _maxLines != 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _text;
    CCTextStyle _style;
    int _maxLines = 0;
    Qt::Alignment _align = Qt::AlignLeft;
};

// The stock label the screens use where a style sheet, a pixmap or word wrap serves better than
// a painted text. It shows its text as it is: a name, a description or a service's message that
// happens to hold markup ("<b>Sale</b>", "<img src=file:...>") is never read as HTML.
class CCLabel : public QLabel {
    Q_OBJECT
public:
    explicit CCLabel(QWidget *parent = nullptr);
    explicit CCLabel(const QString &text, QWidget *parent = nullptr);
};

// A tool tip that shows `text` as it is. Qt reads any tool tip that looks like markup as HTML;
// the application's filter (ccInstallPlainToolTips) routes every tool tip through this.
[[nodiscard]] QString ccPlainToolTip(const QString &text);
// Makes every widget's tool tip plain text, so no screen has to remember it.
void ccInstallPlainToolTips(QObject *application);
