#pragma once
// Text in a type style with its line height, wrapped or on one line with an ellipsis, laid out
// in the text's own direction.

#include "theme/app_typography.h"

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
