#include "widgets/shell/notice_bar.h"

#include "theme/app_colors.h"
#include "theme/app_ink.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/shell_style.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace shell {

namespace {

QColor toneColor(ui::Tone tone) {
    switch (tone) {
    case ui::Tone::Success:
        return AppColors::green;
    case ui::Tone::Error:
        return AppColors::red;
    case ui::Tone::Warning:
        return AppColors::amber;
    case ui::Tone::Neutral:
        break;
    }
    return AppColors::gold;
}

QString toneName(ui::Tone tone) {
    switch (tone) {
    case ui::Tone::Success:
        return QStringLiteral("success");
    case ui::Tone::Error:
        return QStringLiteral("error");
    case ui::Tone::Warning:
        return QStringLiteral("warning");
    case ui::Tone::Neutral:
        break;
    }
    return QStringLiteral("neutral");
}

// Success and error notices are filled with their colour and set in white; the others stay a
// paper card outlined in their tone. An outline, unlike a thick edge on one side, keeps to the
// rounded corners instead of bending into a bracket.
QString noticeStyleSheet(ui::Tone tone) {
    const bool filled = tone == ui::Tone::Success || tone == ui::Tone::Error;
    const QColor fill = filled ? toneColor(tone) : AppColors::surface;
    const QColor border = tone == ui::Tone::Neutral ? AppColors::line : toneColor(tone);
    const QColor text = filled ? AppColors::white : AppColors::ink;
    const QColor action = filled ? AppColors::white : AppInk::gold;
    const QColor close = filled ? AppColors::withOpacity(AppColors::white, 0.85) : AppInk::muted;
    return QStringLiteral(
               "#shellNotice { background: %1; border: 1px solid %2; border-radius: %3px; }"
               "#shellNotice QLabel { color: %4; background: transparent; border: none; }"
               "#shellNoticeAction { color: %5; background: transparent;"
               " border: 2px solid transparent; font-weight: 700; padding: 2px 6px; }"
               "#shellNoticeAction:focus, #shellNoticeClose:focus {"
               " border: 2px solid %6; border-radius: 6px; }"
               "#shellNoticeClose { color: %7; background: transparent; border: none; }")
        .arg(fill.name(), border.name())
        .arg(style::kNoticeRadius)
        .arg(text.name(), action.name(), AppColors::gold.name(), close.name(QColor::HexArgb));
}

} // namespace

NoticeBar::NoticeBar(QWidget *window, const ui::Notice &notice) : QFrame(window), _window(window) {
    setObjectName(QStringLiteral("shellNotice"));
    setProperty("tone", toneName(notice.tone));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(noticeStyleSheet(notice.tone));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(8);

    _text = new CCLabel(notice.text, this);
    _text->setObjectName(QStringLiteral("shellNoticeText"));
    _text->setWordWrap(true);
    _text->setFont(style::sans(13));
    _text->setTextInteractionFlags(Qt::NoTextInteraction);
    row->addWidget(_text, 1);

    if (!notice.actionLabel.isEmpty()) {
        _action = new QPushButton(notice.actionLabel, this);
        _action->setObjectName(QStringLiteral("shellNoticeAction"));
        _action->setCursor(Qt::PointingHandCursor);
        _action->setAutoDefault(true);
        _action->setFont(style::sans(13, 700));
        _action->setAccessibleName(notice.actionLabel);
        connect(_action, &QPushButton::clicked, this, [this] { close(ui::NoticeClose::Action); });
        row->addWidget(_action);
    }

    _dismiss = new QToolButton(this);
    _dismiss->setObjectName(QStringLiteral("shellNoticeClose"));
    _dismiss->setText(QStringLiteral("✕"));
    _dismiss->setAccessibleName(QStringLiteral("Dismiss"));
    _dismiss->setToolTip(QStringLiteral("Dismiss"));
    _dismiss->setCursor(Qt::PointingHandCursor);
    _dismiss->setFocusPolicy(Qt::StrongFocus);
    connect(_dismiss, &QToolButton::clicked, this, [this] { close(ui::NoticeClose::Dismissed); });
    row->addWidget(_dismiss);

    setAccessibleName(notice.text);
    setAccessibleDescription(notice.actionLabel);

    _timer = new QTimer(this);
    _timer->setSingleShot(true);
    // A duration of zero or less keeps the notice until it is dismissed or replaced.
    if (notice.durationMs > 0)
        _timer->setInterval(notice.durationMs);
    connect(_timer, &QTimer::timeout, this, [this] { close(ui::NoticeClose::Timeout); });

    if (window)
        window->installEventFilter(this);
    hide();
}

NoticeBar::~NoticeBar() {
    // Whoever waits for the notice is released even when the window goes first.
    _done.set(ui::NoticeClose::Dismissed);
}

QString NoticeBar::text() const {
    return _text->text();
}

void NoticeBar::setLift(int pixels) {
    if (_lift == pixels)
        return;
    _lift = pixels;
    place();
}

void NoticeBar::open() {
    place();
    show();
    raise();
    if (_timer->interval() > 0)
        _timer->start();
    QAccessibleEvent ev(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&ev);
}

void NoticeBar::close(ui::NoticeClose how) {
    if (_closed)
        return;
    _closed = true;
    _timer->stop();
    hide();
    deleteLater();
    _done.set(how);
    Q_EMIT closed(how);
}

void NoticeBar::place() {
    if (!_window)
        return;
    const int avail = _window->width() - 2 * style::kNoticeMargin;
    const int w = qMax(120, qMin(style::kNoticeMaxWidth, avail));
    layout()->activate();
    const int h = hasHeightForWidth() ? heightForWidth(w) : sizeHint().height();
    setGeometry((_window->width() - w) / 2, _window->height() - style::kNoticeMargin - _lift - h, w,
                h);
}

bool NoticeBar::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _window && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void NoticeBar::enterEvent(QEnterEvent *event) {
    // Holding the pointer over a notice keeps it, so that its action can still be reached.
    if (_timer->isActive())
        _timer->stop();
    QFrame::enterEvent(event);
}

void NoticeBar::leaveEvent(QEvent *event) {
    if (!_closed && _timer->interval() > 0)
        _timer->start();
    QFrame::leaveEvent(event);
}

} // namespace shell
