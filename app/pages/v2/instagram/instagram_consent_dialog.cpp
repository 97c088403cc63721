#include "pages/v2/instagram/instagram_consent_dialog.h"

#include "pages/v2/instagram/instagram_connect_state.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/shell_controls.h"
#include "widgets/shell/shell_overlay.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWarningIcon = 22;
constexpr int kTitleGap = 10;
constexpr int kBlockGap = 12;

class WarningMark final : public QWidget {
public:
    explicit WarningMark(QWidget *parent) : QWidget(parent) {
        setFixedSize(kWarningIcon, kWarningIcon);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        ccDrawIcon(&p, QRectF(rect()), QStringLiteral("triangle-alert"), AppColors::amber);
    }
};

class EscapeCancels final : public QObject {
public:
    explicit EscapeCancels(QPushButton *cancel) : QObject(cancel), _cancel(cancel) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        _cancel->click();
        return true;
    }

private:
    QPushButton *_cancel;
};

} // namespace

InstagramConsentDialog::InstagramConsentDialog(QWidget *window) {
    using S = InstagramConnectState;
    _overlay = new shell::ShellOverlay(window, shell::ShellOverlay::Placement::Centre, false);
    auto *card = _overlay->card();
    auto *col = _overlay->cardLayout();
    card->setAccessibleName(QString::fromUtf8(S::kConsentTitle));

    auto *head = new QHBoxLayout;
    head->setSpacing(kTitleGap);
    head->addWidget(new WarningMark(card), 0, Qt::AlignVCenter);
    auto *title = new CCTextLabel(QString::fromUtf8(S::kConsentTitle), AppType::titleMd(), card);
    title->setMaxLines(1);
    head->addWidget(title, 1);
    col->addLayout(head);
    col->addSpacing(kBlockGap);

    auto *english = new CCTextLabel(QString::fromUtf8(S::kConsentText), AppType::body(), card);
    english->setObjectName(QStringLiteral("consentEnglish"));
    col->addWidget(english);
    col->addSpacing(kBlockGap);
    auto *arabic = new CCTextLabel(QString::fromUtf8(S::kConsentArabic), AppType::body(), card);
    arabic->setObjectName(QStringLiteral("consentArabic"));
    arabic->setLayoutDirection(Qt::RightToLeft);
    arabic->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    col->addWidget(arabic);
    col->addSpacing(kBlockGap);

    // Unticked each time the dialog opens: it is built anew for every question.
    _tick = new QCheckBox(QString::fromUtf8(S::kConsentTick), card);
    _tick->setObjectName(QStringLiteral("consentTick"));
    _tick->setAccessibleName(QString::fromUtf8(S::kConsentTick));
    col->addWidget(_tick);
    col->addSpacing(kBlockGap);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    _cancel =
        shell::makeButton(QString::fromUtf8(S::kConsentCancel), shell::ButtonKind::Text, card);
    _cancel->setObjectName(QStringLiteral("consentCancel"));
    _continue =
        shell::makeButton(QString::fromUtf8(S::kConsentContinue), shell::ButtonKind::Primary, card);
    _continue->setObjectName(QStringLiteral("consentContinue"));
    _continue->setEnabled(false);
    row->addWidget(_cancel);
    row->addWidget(_continue);
    col->addLayout(row);

    auto *overlay = _overlay.data();
    QObject::connect(_tick, &QCheckBox::toggled, _continue, &QPushButton::setEnabled);
    QObject::connect(_cancel, &QPushButton::clicked, overlay,
                     [overlay] { overlay->finish(false); });
    QObject::connect(_continue, &QPushButton::clicked, overlay,
                     [tick = _tick, overlay] { overlay->finish(tick->isChecked()); });
    // Escape answers "Cancel" even though a click outside must not close it; a key no control
    // in the card used reaches the card.
    card->installEventFilter(new EscapeCancels(_cancel));
}

shell::ShellOverlay *InstagramConsentDialog::overlay() const {
    return _overlay;
}

QCoro::Task<bool> InstagramConsentDialog::ask() {
    if (!_overlay)
        co_return false;
    const auto done = _overlay->completion();
    _overlay->open(_tick);
    const QVariant value = co_await done;
    co_return value.toBool();
}

std::function<QCoro::Task<bool>()> instagramConsentPresenter(QWidget *anchor) {
    QPointer<QWidget> guard(anchor);
    return [guard]() -> QCoro::Task<bool> {
        if (!guard || !guard->window())
            co_return false;
        InstagramConsentDialog dialog(guard->window());
        const bool yes = co_await dialog.ask();
        co_return yes;
    };
}
