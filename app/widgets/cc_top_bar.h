#pragma once
// A page's top bar: a back control and an optional title. Back closes the page, as Escape does;
// CCBarPage puts a screen under such a bar, over the decorative background.

#include <QWidget>

class CCIconButton;

class CCTopBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;
    static constexpr int kSidePadding = 12;

    explicit CCTopBar(const QString &title = {}, QWidget *parent = nullptr);
    [[nodiscard]] CCIconButton *backButton() const { return _back; }
    // Puts a control at the bar's end (after any added before).
    void addTrailing(QWidget *control);

private:
    CCIconButton *_back;
};

class CCBarPage final : public QWidget {
    Q_OBJECT
public:
    // Takes `screen` as its child, under a bar titled `title` (none when empty).
    CCBarPage(const QString &title, QWidget *screen, QWidget *parent = nullptr);
    [[nodiscard]] CCTopBar *bar() const { return _bar; }
    [[nodiscard]] QWidget *screen() const { return _screen; }

private:
    CCTopBar *_bar;
    QWidget *_screen;
};
