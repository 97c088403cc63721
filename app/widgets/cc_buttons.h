#pragma once
// The primary action button and the floating action button.

#include "theme/app_colors.h"
#include "widgets/cc_control.h"

#include <QMarginsF>

// The design system's button looks: the gold main action; a quiet one for the way out
// (Cancel, Back), never gold; and the red one for an action that destroys something.
enum class CCButtonKind { Primary, Quiet, Destructive };

struct CCPrimaryButtonData {
    QString label;
    CCButtonKind kind = CCButtonKind::Primary;
    QString leadingIcon; // icon name, optional
    bool trailingArrow = false;
    bool enabled = true; // the effective state: flag and an action
    qreal height = 52;
    bool pressed = false;
    bool hovered = false;
    bool focusRing = false;
};

// Effective enabled = the enabled flag and a tap action: without an action the button looks
// and behaves disabled. Taps reach the action and clicked()/tapped().
class CCPrimaryButton : public CCTapButton {
    Q_OBJECT
public:
    explicit CCPrimaryButton(const QString &label, std::function<void()> onTap = {},
                             QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const { return _data.label; }
    void setLeadingIcon(const QString &icon);
    void setTrailingArrow(bool on);
    void setEnabledFlag(bool on);
    bool enabledFlag() const { return _enabledFlag; }
    void setTapAction(std::function<void()> onTap);
    void setButtonHeight(qreal height);
    void setKind(CCButtonKind kind);
    CCButtonKind kind() const { return _data.kind; }
    // Room kept around the box for the shadow; pass false to lay the box edge to edge.
    void setShadowMarginsEnabled(bool on);
    // The button's box inside the widget.
    QRectF boxRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr qreal kRadius = 16;
    static QSizeF contentSize(const CCPrimaryButtonData &d);
    static void paint(QPainter *p, const QRectF &box, const CCPrimaryButtonData &d);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void refresh();
    QMarginsF margins() const;

    CCPrimaryButtonData _data;
    bool _enabledFlag = true;
    bool _shadowMargins = true;
};

class CCFab : public CCTapButton {
    Q_OBJECT
public:
    CCFab(const QString &accessibilityLabel, std::function<void()> onTap = {},
          QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QRectF boxRect() const;

    static constexpr qreal kSize = 56;
    static constexpr qreal kRadius = 19;
    static void paint(QPainter *p, const QRectF &box, bool pressed, bool focusRing);

protected:
    void paintEvent(QPaintEvent *) override;
};
