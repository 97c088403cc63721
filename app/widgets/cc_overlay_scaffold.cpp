#include "widgets/cc_overlay_scaffold.h"

#include "platform/ui_host.h"
#include "theme/app_typography.h"
#include "theme/motion.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_stepper.h"
#include "widgets/cc_text_label.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
constexpr int kHeaderGap = 12;
constexpr qreal kTitleSize = 18;
// The paper sheet the column sits on: inset from the window so the blurred, darkened content
// still frames it, and no wider than a form reads well.
constexpr int kSheetInset = 12;
constexpr int kSheetMaxWidth = 880;
constexpr qreal kSheetRadius = 20;

// The overlay's column, drawn as a paper card so that everything on it uses the paper colours.
class Sheet final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AppColors::line, 1));
        p.setBrush(CCOverlayScaffold::sheetColor());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kSheetRadius,
                          kSheetRadius);
    }
};

bool isEscape(const QKeyEvent *key) {
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}

// Alt+Left on most platforms.
bool isBackSequence(const QKeyEvent *key) {
    return key->key() == Qt::Key_Back || key->matches(QKeySequence::Back);
}

// Escape reaches the scope after the focused control inside left it unused (an open list closes
// first). The Back sequence and the mouse's back button are caught for the whole application
// before any control sees them: buttons and lists take Alt+Left for a plain arrow, and a list or
// a text field takes every press of the mouse for itself.
class BackAction final : public QObject {
public:
    BackAction(QWidget *scope, std::function<void()> back)
        : QObject(scope), _scope(scope), _back(std::move(back)) {
        setObjectName(QString::fromLatin1(kName));
        scope->installEventFilter(this);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!_scope || !_back)
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool back =
                (watched == _scope && isEscape(key)) || (isBackSequence(key) && isInside(watched));
            if (back) {
                event->accept();
                run();
                return true;
            }
            return false;
        }
        if (type == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent *>(event)->button() == Qt::BackButton && isInside(watched)) {
            event->accept();
            run();
            return true;
        }
        return false;
    }

private:
    static constexpr auto kName = "ccBackAction";

    // The rule of the nearest scope around `w` in its window: an overlay inside a screen that has
    // a rule of its own goes back first.
    static BackAction *innermostAt(QWidget *w) {
        for (; w; w = w->parentWidget()) {
            // Only this class names its objects so.
            if (auto *rule =
                    w->findChild<QObject *>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly))
                return static_cast<BackAction *>(rule);
            if (w->isWindow())
                break;
        }
        return nullptr;
    }

    // `watched` is in this scope and no nearer one, and the scope takes input now.
    bool isInside(QObject *watched) const {
        auto *w = qobject_cast<QWidget *>(watched);
        return w && innermostAt(w) == this && _scope->isVisible() && _scope->isEnabled();
    }

    void run() {
        // The action may delete the scope, and this filter with it.
        const std::function<void()> back = _back;
        back();
    }

    QPointer<QWidget> _scope;
    std::function<void()> _back;
};

} // namespace

void ccInstallBackAction(QWidget *scope, std::function<void()> back) {
    if (scope)
        new BackAction(scope, std::move(back));
}

QColor CCOverlayScaffold::scrimColor() {
    return AppColorsDetail::argb(0xD9090A12);
}

QColor CCOverlayScaffold::sheetColor() {
    return AppColors::surface;
}

CCOverlayScaffold::CCOverlayScaffold(const QString &title, QWidget *body, CCStepper *stepper,
                                     QWidget *footer, std::function<void()> onClose,
                                     QWidget *parent)
    : QWidget(parent), _title(title), _content(new Sheet(this)), _body(body),
      _close(new CCIconButton(QString::fromLatin1(CCIcons::close), tr("Close"))),
      _onClose(std::move(onClose)) {
    setAttribute(Qt::WA_StyledBackground, false);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(kSheetInset, kSheetInset, kSheetInset, kSheetInset);
    _content->setMaximumWidth(kSheetMaxWidth);
    _content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    outer->addWidget(_content, 1, Qt::AlignHCenter);

    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 0);
    header->setSpacing(kHeaderGap);
    header->addWidget(_close);
    auto *titleLabel = new CCTextLabel(title, AppType::displayMd().withSize(kTitleSize));
    titleLabel->setObjectName(QStringLiteral("ccOverlayTitle"));
    titleLabel->setMaxLines(1);
    header->addWidget(titleLabel, 1);
    column->addLayout(header);

    if (stepper) {
        auto *steps = new QVBoxLayout;
        steps->setContentsMargins(16, 16, 16, 0);
        steps->addWidget(stepper);
        column->addLayout(steps);
    }
    if (_body)
        column->addWidget(_body, 1);
    else
        column->addStretch(1);
    if (footer) {
        auto *foot = new QVBoxLayout;
        foot->setContentsMargins(16, 12, 16, 22);
        foot->addWidget(footer);
        column->addLayout(foot);
    }
    connect(_close, &CCTapButton::tapped, this, &CCOverlayScaffold::requestClose);
    ccInstallBackAction(this, [this] { requestClose(); });
}

void CCOverlayScaffold::setTitle(const QString &title) {
    _title = title;
    setAccessibleName(title);
    if (auto *label = findChild<CCTextLabel *>(QStringLiteral("ccOverlayTitle")))
        label->setText(title);
}

void CCOverlayScaffold::setOnClose(std::function<void()> onClose) {
    _onClose = std::move(onClose);
}

void CCOverlayScaffold::requestClose() {
    Q_EMIT closeRequested();
    if (_onClose) {
        _onClose();
        return;
    }
    if (ui::Navigator *nav = ui::navigator(); nav && nav->canPop()) {
        nav->pop();
        return;
    }
    if (_covered) {
        // Shown over a window by showOver: nothing routes it, so it closes itself.
        hide();
        deleteLater();
    }
}

void CCOverlayScaffold::setBackdrop(const QPixmap &content) {
    if (content.isNull()) {
        _backdrop = {};
        update();
        return;
    }
    const QImage blurred =
        ccGaussianBlur(content.toImage(), kBlurSigma * content.devicePixelRatio());
    _backdrop = QPixmap::fromImage(blurred);
    _backdrop.setDevicePixelRatio(content.devicePixelRatio());
    update();
}

void CCOverlayScaffold::showOver(QWidget *window) {
    if (!window)
        return;
    _covered = window;
    setBackdrop(window->grab());
    setParent(window);
    setGeometry(window->rect());
    window->installEventFilter(this);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

bool CCOverlayScaffold::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _covered && event->type() == QEvent::Resize)
        setGeometry(_covered->rect());
    return QWidget::eventFilter(watched, event);
}

void CCOverlayScaffold::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    if (!_entered) {
        _entered = true;
        startEntrance();
    }
}

void CCOverlayScaffold::startEntrance() {
    const int duration = ccDuration(kEnterMs);
    if (duration <= 0)
        return;
    auto *effect = new CCFadeSlideEffect(kEnterSlide, _content);
    effect->setFrame({0, kEnterSlide, false});
    _content->setGraphicsEffect(effect);
    auto *anim = new QVariantAnimation(this);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setDuration(duration);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim, &QVariantAnimation::valueChanged, effect, [effect](const QVariant &v) {
        const qreal t = v.toReal();
        effect->setFrame({t, (1 - t) * kEnterSlide, false});
    });
    connect(anim, &QVariantAnimation::finished, _content,
            [content = _content] { content->setGraphicsEffect(nullptr); });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void CCOverlayScaffold::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (!_backdrop.isNull())
        p.drawPixmap(rect(), _backdrop);
    p.fillRect(rect(), scrimColor());
}
