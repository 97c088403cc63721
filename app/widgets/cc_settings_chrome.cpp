/*
 * Builds the shared settings chrome: a fixed-height top bar whose back icon button pops the
 * navigator, beside a one-line title that takes the remaining width. The settings helpers set a
 * layout on a host holding a width-capped column and hand back the column's layout, optionally
 * inside a frameless, see-through scroll area. loadFace maps a screen's load state to the index of
 * its stacked face, and loadFailedFace builds the red error state with a Retry button.
 */
#include "widgets/cc_settings_chrome.h"

#include "platform/ui_host.h"
#include "theme/app_typography.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_text_label.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kBarHeight = 60;
constexpr int kBackSize = 38;
constexpr int kMarginH = 16;
constexpr int kGap = 12;
} // namespace

SettingsTopBar::SettingsTopBar(const QString &title, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsTopBar"));
    setFixedHeight(kBarHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kMarginH, 0, kMarginH, 0);
    row->setSpacing(kGap);
    CCIconButtonStyle style;
    style.size = kBackSize;
    _back = new CCIconButton(
        QStringLiteral("arrow-left"), QStringLiteral("Back"),
        [] {
            // The navigator is looked up on each press; if there is none, the press does nothing.
            if (auto *nav = ui::navigator())
                nav->pop();
        },
        style, this);
    _back->setObjectName(QStringLiteral("backButton"));
    row->addWidget(_back, 0, Qt::AlignVCenter);
    auto *label = new CCTextLabel(title, AppType::displayMd(), this);
    label->setObjectName(QStringLiteral("settingsTopBarTitle"));
    label->setMaxLines(1);
    // Stretch 1 gives the title all width left beside the back button.
    row->addWidget(label, 1, Qt::AlignVCenter);
}

namespace settings {

QVBoxLayout *centredColumn(QWidget *host, int maxWidth, const QMargins &margins) {
    // This installs the host's layout, so the host must not already have one.
    auto *centring = new QHBoxLayout(host);
    centring->setContentsMargins(margins);
    auto *column = new QWidget(host);
    column->setMaximumWidth(maxWidth);
    centring->addWidget(column);
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    return col;
}

QScrollArea *scrollingColumn(QWidget *parent, int maxWidth, const QMargins &margins,
                             QVBoxLayout **column) {
    auto *scroll = new QScrollArea(parent);
    // A container, not a stop: Tab goes to what it holds.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The content widget follows the viewport's width, which lets the column centre across the
    // visible page.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    *column = centredColumn(content, maxWidth, margins);
    scroll->setWidget(content);
    return scroll;
}

int loadFace(bool loading, bool failed) {
    // Loading wins over failure: loading and failed both true gives LoadingFace.
    return loading ? LoadingFace : failed ? FailedFace : ContentFace;
}

CCEmptyState *loadFailedFace(const QString &title, const QString &text, std::function<void()> retry,
                             QWidget *parent) {
    auto *button = new CCPrimaryButton(QStringLiteral("Retry"), std::move(retry));
    button->setObjectName(QStringLiteral("loadRetry"));
    return new CCEmptyState({QStringLiteral("circle-alert"), title, text, AppColors::red}, button,
                            parent);
}

} // namespace settings
