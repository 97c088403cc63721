/*
 * Shows a campaign preview's risk assessment as an overlay on the whole window: a scrim with a
 * glow in the risk colour, and a centred panel holding a pill, title, chips, body, reasons and two
 * answers. The content is computed by risk::dialogContent once, at construction. open shows the
 * overlay and gives Cancel focus; finish, reached from either button, the close icon, Escape or a
 * click outside, runs once, hides the overlay, gives focus back, schedules deletion and settles
 * the completion with the answer. showRiskAssessmentDialog awaits that completion as a coroutine,
 * and riskDialogPresenter wraps it behind a guarded anchor.
 */
#include "widgets/dialogs/risk_assessment_dialog.h"

#include "theme/app_typography.h"
#include "widgets/cc_accessible.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_pill.h"
#include "widgets/cc_text_label.h"
#include "widgets/cc_wrap_layout.h"
#include "widgets/shell/shell_controls.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMargin = 24;
constexpr int kPadding = 22;
constexpr int kSpacing = 14;
constexpr int kChipGap = 6;
constexpr int kButtonHeight = 48;
constexpr qreal kGlowBlur = 28;
constexpr qreal kCloseSize = 30;
constexpr qreal kCloseIcon = 16;
constexpr qreal kCloseRadius = 10;
// Black at 62 % behind the dialog.
constexpr QColor kScrim = AppColorsDetail::argb(0x9E000000);

// The panel: the dialog's surface with the risk colour's border.
class RiskPanel final : public QWidget {
public:
    RiskPanel(const QColor &color, QWidget *parent) : QWidget(parent), _color(color) {
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(AppColors::surface);
        p.setPen(QPen(AppColors::withOpacity(_color, RiskAssessmentDialog::kBorderOpacity), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                          RiskAssessmentDialog::kRadius, RiskAssessmentDialog::kRadius);
    }

private:
    QColor _color;
};

CCTextLabel *label(const QString &text, const CCTextStyle &style, QWidget *parent) {
    auto *l = new CCTextLabel(text, style, parent);
    l->setAccessibleName(text);
    return l;
}

} // namespace

RiskAssessmentDialog::RiskAssessmentDialog(const CampaignPreview &preview, QWidget *window)
    : QWidget(window), _content(risk::dialogContent(preview)), _window(window) {
    setObjectName(QStringLiteral("riskAssessmentDialog"));
    // Mouse events that reach the overlay stop here instead of passing on to the window
    // underneath.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::NoFocus);
    // Window resizes arrive through eventFilter, which lays the overlay out again.
    if (window)
        window->installEventFilter(this);

    _panel = new RiskPanel(_content.color, this);
    _panel->setObjectName(QStringLiteral("riskPanel"));
    // The warning reads left to right whatever the language around it.
    _panel->setLayoutDirection(Qt::LeftToRight);
    ccSetAccessibleRole(_panel, QAccessible::Dialog);
    _panel->setAccessibleName(_content.title);
    _panel->setAccessibleDescription(_content.body);

    auto *col = new QVBoxLayout(_panel);
    col->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    col->setSpacing(kSpacing);

    auto *header = new QHBoxLayout;
    CCPillData pill;
    pill.text = _content.pillText;
    pill.color = _content.color;
    pill.upperCase = true;
    header->addWidget(new CCPill(pill, _panel), 0, Qt::AlignVCenter);
    header->addStretch(1);
    CCIconButtonStyle closeStyle;
    closeStyle.size = kCloseSize;
    closeStyle.iconSize = kCloseIcon;
    closeStyle.radius = kCloseRadius;
    auto *close = new CCIconButton(
        QString::fromLatin1(CCIcons::close), QStringLiteral("Close"), [this] { finish(false); },
        closeStyle, _panel);
    _close = close;
    header->addWidget(close, 0, Qt::AlignVCenter);
    col->addLayout(header);

    col->addWidget(label(_content.title, AppType::displayMd(), _panel));

    auto *chips = new QWidget(_panel);
    chips->setObjectName(QStringLiteral("riskChips"));
    // A wrap layout, so a long list of chips breaks onto extra rows within the panel's width.
    auto *wrap = new CCWrapLayout(chips, kChipGap, kChipGap);
    for (const risk::Chip &chip : _content.chips) {
        CCPillData d;
        d.text = chip.text;
        d.color = chip.color;
        wrap->addWidget(new CCPill(d, chips));
    }
    col->addWidget(chips);

    col->addWidget(label(_content.body, AppType::body(), _panel));
    for (const QString &reason : _content.reasons) {
        auto *line = label(QStringLiteral("\u2022 ") + reason, AppType::caption(), _panel);
        line->setObjectName(QStringLiteral("riskReason"));
        col->addWidget(line);
    }

    _primary = new CCPrimaryButton(
        _content.primaryLabel, [this] { finish(true); }, _panel);
    _primary->setButtonHeight(kButtonHeight);
    // A paced send is marked with a clock icon on the primary button.
    if (_content.paced)
        _primary->setLeadingIcon(QStringLiteral("clock"));
    col->addWidget(_primary);
    _cancel = shell::makeButton(_content.cancelLabel, shell::ButtonKind::Text, _panel);
    connect(_cancel, &QPushButton::clicked, this, [this] { finish(false); });
    col->addWidget(_cancel, 0, Qt::AlignHCenter);
    // Stays hidden until open, which first sizes it to the window.
    hide();
}

RiskAssessmentDialog::~RiskAssessmentDialog() {
    // Whoever waits is released even when the window takes the dialog with it.
    _done.set(false);
}

void RiskAssessmentDialog::open() {
    // Remembered so finish can hand focus back to it.
    _previousFocus = QApplication::focusWidget();
    // Sized before show, so the first paint already has the panel in place.
    relayout();
    show();
    raise();
    // The safe answer has the keyboard first.
    _cancel->setFocus(Qt::PopupFocusReason);
    QAccessibleEvent ev(_panel, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&ev);
}

void RiskAssessmentDialog::finish(bool send) {
    // A second answer is ignored, such as a click outside after Cancel has been pressed.
    if (_finished)
        return;
    _finished = true;
    hide();
    QAccessibleEvent ev(_panel, QAccessible::DialogEnd);
    QAccessible::updateAccessibility(&ev);
    if (_previousFocus && _previousFocus->isVisible())
        _previousFocus->setFocus(Qt::PopupFocusReason);
    // deleteLater keeps the object alive until control returns to the event loop, so the
    // completion and the signal below still run on a live dialog.
    deleteLater();
    _done.set(send);
    Q_EMIT finished(send);
}

void RiskAssessmentDialog::relayout() {
    if (_window)
        setGeometry(_window->rect());
    // Panel width is the window width less both margins, capped at kMaxWidth and never negative: a
    // 900 px window gives min(kMaxWidth, 852).
    const int w = std::min(kMaxWidth, std::max(0, width() - 2 * kMargin));
    // Height follows the width when the panel's layout has height-for-width, from its wrapping
    // labels, and the size hint otherwise; it is then capped to the window less margins and
    // centred.
    const int wanted = _panel->layout()->hasHeightForWidth()
                           ? _panel->layout()->totalHeightForWidth(w)
                           : _panel->sizeHint().height();
    const int h = std::min(wanted, std::max(0, height() - 2 * kMargin));
    _panel->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

bool RiskAssessmentDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _window && event->type() == QEvent::Resize)
        relayout();
    // The event is passed on, not consumed, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void RiskAssessmentDialog::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), kScrim);
    // The glow is drawn around the panel's rect; the panel, being a child, paints its surface over
    // the middle of it.
    ccDrawShadow(&p, _panel->geometry(), kRadius,
                 {AppColors::withOpacity(_content.color, kGlowOpacity), kGlowBlur, 0, {}});
}

void RiskAssessmentDialog::mousePressEvent(QMouseEvent *event) {
    // Accepted whatever happens; presses on the panel's bare areas also travel up to here, hence
    // the geometry check before answering no.
    event->accept();
    if (!_panel->geometry().contains(event->position().toPoint()))
        finish(false);
}

void RiskAssessmentDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape)
        finish(false);
    // Keys never reach the screen under the dialog.
    event->accept();
}

bool RiskAssessmentDialog::focusNextPrevChild(bool next) {
    // Tab cycles through the panel's three controls only, in reading order.
    const QList<QWidget *> chain{_close, _primary, _cancel};
    const int n = int(chain.size());
    const int at = int(chain.indexOf(QApplication::focusWidget()));
    // Wraps both ways: from Cancel (2), next gives (2 + 1) % 3 = 0, Close; from Close, back gives
    // (0 + 2) % 3 = 2; focus outside the chain starts at Close.
    const int to = at < 0 ? 0 : (at + (next ? 1 : n - 1)) % n;
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QCoro::Task<bool> showRiskAssessmentDialog(QWidget *screen, CampaignPreview preview) {
    // The overlay covers the screen's top-level window; with no screen or no window the answer is
    // no.
    QWidget *window = screen ? screen->window() : nullptr;
    if (!window)
        co_return false;
    auto *dialog = new RiskAssessmentDialog(preview, window);
    // The completion is taken while the dialog surely exists; once the dialog answers it deletes
    // itself, so it is not touched after the co_await.
    const auto done = dialog->completion();
    dialog->open();
    const bool send = co_await done;
    co_return send;
}

risk::Presenter riskDialogPresenter(QWidget *anchor) {
    // The guard makes a presenter that is called after its anchor was destroyed answer no, instead
    // of using a dangling widget.
    QPointer<QWidget> guard(anchor);
    return [guard](CampaignPreview preview) -> QCoro::Task<bool> {
        if (!guard)
            co_return false;
        const bool send = co_await showRiskAssessmentDialog(guard, std::move(preview));
        co_return send;
    };
}
