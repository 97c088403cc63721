/*
 * A search box made of a painted rounded field with a search icon, a frameless transparent
 * QLineEdit laid over it, and a clear button at the end. Each text change runs through the edit's
 * textChanged: the direction is set, the clear button's visibility is synced, the optional
 * callback is called, and changed is emitted, in that order. The clear button shows only while a
 * clear action is set and the text is not empty. Whenever that visibility flips or the widget is
 * resized, layoutChildren recomputes the edit's width. Focus events on the edit are filtered to
 * repaint the border.
 */
#include "widgets/cc_search_field.h"

#include "theme/app_colors.h"
#include "theme/app_ink.h"
#include "theme/app_typography.h"
#include "utils/text_direction.h"
#include "widgets/cc_control.h"
#include "widgets/cc_paint.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr qreal kPadH = 13;
constexpr qreal kIcon = 16;
constexpr qreal kGap = 8;
constexpr qreal kPadV = 12;

// The clear icon: a 16 px close mark in `faint`, with a hit area a little larger.
class ClearButton final : public CCTapButton {
public:
    using CCTapButton::CCTapButton;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const QRectF r = rect();
        ccDrawIcon(&p, QRectF(r.center().x() - kIcon / 2, r.center().y() - kIcon / 2, kIcon, kIcon),
                   QString::fromLatin1(CCIcons::close),
                   underMouse() ? AppColors::muted : AppColors::faint);
        if (showFocusRing())
            ccDrawFocusRing(&p, r.adjusted(3, 3, -3, -3), 6);
    }
};

} // namespace

CCSearchField::CCSearchField(const QString &hint, QWidget *parent)
    : QWidget(parent), _edit(new QLineEdit(this)), _clear(new ClearButton(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Focus given to the field goes to the edit.
    setFocusProxy(_edit);
    setCursor(Qt::IBeamCursor);
    _edit->setPlaceholderText(hint);
    _edit->setFrame(false);
    // An empty hint still leaves the edit with the name "Search".
    _edit->setAccessibleName(hint.isEmpty() ? tr("Search") : hint);
    _edit->setFont(AppType::body().font());
    // The transparent, borderless edit lets the painted field and icon show around the text.
    _edit->setStyleSheet(QStringLiteral(
        "QLineEdit { background: transparent; border: none; padding: 0px; margin: 0px; }"));
    QPalette pal = _edit->palette();
    pal.setColor(QPalette::Text, AppColors::ink);
    pal.setColor(QPalette::PlaceholderText, AppInk::of(AppColors::muted));
    pal.setColor(QPalette::Highlight, AppColors::goldWash);
    pal.setColor(QPalette::HighlightedText, AppColors::ink);
    _edit->setPalette(pal);
    _edit->installEventFilter(this);
    _clear->setAccessibleName(tr("Clear search"));
    _clear->setToolTip(tr("Clear search"));
    // Reachable by Tab but not focused by a click, so a click does not take the caret out of the
    // edit.
    _clear->setFocusPolicy(Qt::TabFocus);
    _clear->hide();
    connect(_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Typed text follows its own script's direction.
        _edit->setLayoutDirection(text.isEmpty() ? Qt::LeftToRight : ccDirOf(text));
        syncClear();
        if (_onChanged)
            _onChanged(text);
        Q_EMIT changed(text);
    });
    // Tapping does not empty the edit itself; the clear action or a cleared listener must do that.
    connect(_clear, &CCTapButton::tapped, this, [this] {
        // The button hides once the field is empty: the keyboard stays in the field.
        if (_clear->hasFocus())
            _edit->setFocus(Qt::OtherFocusReason);
        // A copy: the screen may replace the action while it runs.
        if (const auto onClear = _onClear)
            onClear();
        Q_EMIT cleared();
    });
}

void CCSearchField::setText(const QString &text) {
    // Goes through textChanged, so changed and the callback fire just as they do for typing.
    _edit->setText(text);
}

void CCSearchField::setOnChanged(std::function<void(const QString &)> onChanged) {
    _onChanged = std::move(onChanged);
}

void CCSearchField::setOnClear(std::function<void()> onClear) {
    _onClear = std::move(onClear);
    // Whether an action is set decides if the button can show; an empty function hides it.
    syncClear();
}

void CCSearchField::syncClear() {
    // Only while there is something to clear, however the text arrived.
    const bool shown = _onClear && !_edit->text().isEmpty();
    // No change means no relayout.
    if (shown == !_clear->isHidden())
        return;
    _clear->setVisible(shown);
    layoutChildren();
}

QSize CCSearchField::sizeHint() const {
    // Height is 24 of padding plus the body line height plus 2.
    const qreal h = kPadV * 2 + AppType::body().lineHeight + 2;
    return {280, int(std::ceil(h))};
}

QSize CCSearchField::minimumSizeHint() const {
    // 26 + 32 + 16 + 40 = 114 wide, enough for the icon, the clear button and a little text.
    return {int(kPadH * 2 + kIcon * 2 + kGap * 2 + 40), sizeHint().height()};
}

void CCSearchField::layoutChildren() {
    const QRectF r = rect();
    // The text starts after the padding, the icon and the gap: 13 + 16 + 8 = 37.
    const qreal left = kPadH + kIcon + kGap;
    qreal right = kPadH;
    if (!_clear->isHidden()) {
        // The clear button gets a 28 by 28 hit area, centred on the row, and the edit gives up 24
        // more on the right for it.
        const qreal hit = kIcon + 12;
        _clear->setGeometry(
            QRectF(r.right() + 1 - kPadH - kIcon - 6, r.center().y() - hit / 2, hit, hit)
                .toAlignedRect());
        right += kIcon + kGap;
    }
    // Inset by 1 at the top and bottom so the edit stays inside the border; its width never goes
    // below 0.
    _edit->setGeometry(QRectF(left, 1, std::max<qreal>(0, r.width() - left - right), r.height() - 2)
                           .toAlignedRect());
}

void CCSearchField::resizeEvent(QResizeEvent *) {
    layoutChildren();
}

void CCSearchField::mousePressEvent(QMouseEvent *) {
    // Clicks on the padding or the icon put the caret in the edit.
    _edit->setFocus(Qt::MouseFocusReason);
}

bool CCSearchField::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void CCSearchField::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(AppColors::field);
    // Gold while the edit has focus, as tracked through the event filter.
    p.setPen(QPen(_edit->hasFocus() ? AppColors::gold : AppColors::line, 1));
    p.drawRoundedRect(box, kRadius, kRadius);
    ccDrawIcon(&p, QRectF(kPadH, box.center().y() - kIcon / 2, kIcon, kIcon),
               QString::fromLatin1(CCIcons::search), AppColors::faint);
}
