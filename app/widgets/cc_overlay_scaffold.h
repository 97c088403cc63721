#pragma once
// A full-window overlay: the content behind it blurred and darkened, and on it a paper sheet
// holding a column of a header (close button and title), an optional step header, the body and
// an optional footer. What the column holds is drawn in the paper colours.

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

// The overlay rule for going back: Escape, the Back key, Alt+Left (the platform's Back
// sequence) and the mouse's back button anywhere inside `scope` run `back`, once, and go no
// further (not to the page stack, which would close the whole screen). A key a control inside
// uses itself (Escape closing an open list) stays with that control. Every CCOverlayScaffold
// applies it with its close action; a screen built without the scaffold calls it on its root.
// The rule lives as long as `scope`.
void ccInstallBackAction(QWidget *scope, std::function<void()> back);

class CCIconButton;
class CCStepper;
class QVBoxLayout;

class CCOverlayScaffold : public QWidget {
    Q_OBJECT
public:
    CCOverlayScaffold(const QString &title, QWidget *body, CCStepper *stepper = nullptr,
                      QWidget *footer = nullptr, std::function<void()> onClose = {},
                      QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const { return _title; }
    QWidget *body() const { return _body; }
    CCIconButton *closeButton() const { return _close; }
    // Without a close action the close button pops the overlay's route when it can.
    void setOnClose(std::function<void()> onClose);

    // Covers `window` (made the parent), taking a blurred picture of what it shows now.
    void showOver(QWidget *window);
    // The picture to show blurred behind the overlay (when it is not a child of that content).
    void setBackdrop(const QPixmap &content);

    static constexpr qreal kBlurSigma = 28;
    static constexpr int kEnterMs = 300;
    static constexpr qreal kEnterSlide = 24;
    static QColor scrimColor();
    // The sheet under the column: every text on the overlay is read against it.
    static QColor sheetColor();

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;

private:
    void requestClose();
    void startEntrance();

    QString _title;
    QWidget *_content;
    QWidget *_body;
    CCIconButton *_close;
    std::function<void()> _onClose;
    QPixmap _backdrop; // blurred
    QPointer<QWidget> _covered;
    bool _entered = false;
};
