#pragma once
// The search field: a filled, rounded box with a search icon, a borderless line edit and an
// optional clear icon.

#include <QLineEdit>
#include <QWidget>
#include <functional>

class CCTapButton;

class CCSearchField : public QWidget {
    Q_OBJECT
public:
    explicit CCSearchField(const QString &hint, QWidget *parent = nullptr);

    // The text controller.
    QLineEdit *lineEdit() const { return _edit; }
    QString text() const { return _edit->text(); }
    void setText(const QString &text);
    // Called on every edit with the new text.
    void setOnChanged(std::function<void(const QString &)> onChanged);
    // With a clear action the field shows a close icon that calls it, while it holds text.
    void setOnClear(std::function<void()> onClear);
    CCTapButton *clearButton() const { return _clear; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr qreal kRadius = 13;

Q_SIGNALS:
    void changed(const QString &text);
    void cleared();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutChildren();
    void syncClear();

    QLineEdit *_edit;
    CCTapButton *_clear;
    std::function<void(const QString &)> _onChanged;
    std::function<void()> _onClear;
};
