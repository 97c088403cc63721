/*
 * Builds a page's top bar as a fixed-height row: a borderless back button that pops the navigator
 * when it can, then either the title label with stretch or a bare stretch, so controls added later
 * through addTrailing land at the far end. CCBarPage stacks such a bar over its screen in a
 * column, wraps that column in the command centre background and hands the page's focus to the
 * screen.
 */
#include "widgets/cc_top_bar.h"

#include "platform/ui_host.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_text_label.h"
#include "widgets/command_center_background.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr qreal kTitleSize = 18;
} // namespace

CCTopBar::CCTopBar(const QString &title, QWidget *parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kSidePadding, 0, kSidePadding, 0);
    row->setSpacing(kSidePadding);
    CCIconButtonStyle style;
    style.fill = Qt::transparent;
    style.border = Qt::transparent;
    _back = new CCIconButton(
        QStringLiteral("arrow-left"), QStringLiteral("Back"),
        [] {
            // Back does nothing when there is no navigator or nothing left to pop, so the last
            // page is never popped from here.
            if (auto *nav = ui::navigator(); nav && nav->canPop())
                nav->pop();
        },
        style, this);
    _back->setObjectName(QStringLiteral("topBarBack"));
    row->addWidget(_back, 0, Qt::AlignVCenter);
    if (!title.isEmpty()) {
        auto *label = new CCLabel(title, this);
        label->setObjectName(QStringLiteral("topBarTitle"));
        label->setFont(AppType::displayMd().withSize(kTitleSize).font());
        label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::ink.name()));
        label->setAccessibleName(title);
        row->addWidget(label, 1, Qt::AlignVCenter);
    } else {
        row->addStretch(1);
    }
    setAccessibleName(title.isEmpty() ? QStringLiteral("Top bar") : title);
}

void CCTopBar::addTrailing(QWidget *control) {
    control->setParent(this);
    // The cast holds because the constructor installs a QHBoxLayout on the bar; each control goes
    // after the title or stretch and after controls added earlier.
    static_cast<QHBoxLayout *>(layout())->addWidget(control, 0, Qt::AlignVCenter);
}

CCBarPage::CCBarPage(const QString &title, QWidget *screen, QWidget *parent)
    : QWidget(parent), _bar(new CCTopBar(title)), _screen(screen) {
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(_bar);
    col->addWidget(_screen, 1);
    auto *background = new CommandCenterBackground(inner, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(background);
    // Focus given to the page goes straight to its screen.
    setFocusProxy(_screen);
}
