/*
 * Paints the rows of ReportListModel in one of two layouts, chosen at construction: a table row
 * split into weighted columns, or a rounded card. sizeHint and paint both ask the model's reportAt
 * for the row, and a null answer means the progress row, which gets a small spinner. In card mode,
 * cardHeight measures the same parts paintCard draws. Each card fades and slides in according to
 * the time since the delegate was built and its row index.
 */
#include "pages/v2/reports/report_row_delegate.h"

#include "model/report_model.h"
#include "pages/v2/reports/message_report_state.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "theme/motion.h"
#include "utils/text_direction.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_pill.h"
#include "widgets/cc_spinner.h"

#include <QAbstractItemView>
#include <QPainter>
#include <cmath>
#include <numeric>

namespace {

// Side of the progress row's spinner square, in pixels.
constexpr qreal kSpinner = 18;
constexpr qreal kCardRadius = 16;
constexpr qreal kCardRowGap = 8;
// The type pill's muted colours.
constexpr QColor kTypeText = AppColors::muted;
constexpr QColor kTypeFill = AppColors::chip;

// Recipient text style, used both when measuring and when painting so heights and drawing agree.
CCTextStyle monoInk() {
    return AppType::mono().withColor(AppColors::ink);
}

} // namespace

ReportRowDelegate::ReportRowDelegate(ReportListModel *model, bool cards, QObject *parent)
    : QStyledItemDelegate(parent), _model(model), _cards(cards) {
    // The entrance clock starts once, when the delegate is built, so every card is timed from that
    // moment, offset by its row index.
    _entrance.start();
}

QList<QPair<qreal, qreal>> ReportRowDelegate::columns(qreal left, qreal width) {
    const int weights = std::accumulate(std::begin(kColumnWeights), std::end(kColumnWeights), 0);
    const int n = int(std::size(kColumnWeights));
    // The gaps between the columns are taken off first; a width too small for them gives
    // zero-width cells instead of negative ones.
    const qreal room = std::max<qreal>(0, width - kCellGap * (n - 1));
    QList<QPair<qreal, qreal>> out;
    qreal x = left;
    for (const int w : kColumnWeights) {
        // Example: weights 2 and 1, gap 10, width 310 give room 300, cells 200 and 100, the second
        // starting 210 after left.
        const qreal cell = room * w / weights;
        out.append({x, cell});
        x += cell + kCellGap;
    }
    return out;
}

std::optional<CCPillData> ReportRowDelegate::_typePill(const QString &type) {
    // No type means no pill, and the card's timestamp then gets the full bottom width.
    if (type.isEmpty())
        return std::nullopt;
    CCPillData pill;
    pill.text = type;
    pill.color = kTypeText;
    pill.background = kTypeFill;
    return pill;
}

bool ReportRowDelegate::entranceRunning(int rows) const {
    // Tables never animate, and reduced motion turns the entrance off.
    if (!_cards || ccReduceMotion())
        return false;
    // The frame of the last row (row 0 when there are none) decides whether the entrance is still
    // playing.
    return !ccEntranceAt(_entrance.elapsed(), std::max(0, rows - 1), false).finished;
}

int ReportRowDelegate::cardHeight(const report::DataModel &r, int width) const {
    // The text width inside the card: the same inner rect paintCard draws into.
    const qreal inner = width - 2 * kSideInset - 2 * kCardPad;
    // The top line is as tall as the taller of the recipient text and the status pill.
    const qreal top = std::max(monoInk().lineHeight, CCPill::sizeFor(CCPillData::status(r.status)).height());
    const qreal message =
        r.message.isEmpty()
            ? 0
            : ccWrappedTextHeight(AppType::body(), r.message, inner, kCardMessageLines) +
                  kCardRowGap;
    const qreal bottom = std::max(AppType::caption().lineHeight,
                                  CCPill::sizeFor(*_typePill(QStringLiteral("T"))).height());
    // The height is rounded up, and kCardGap is added for the space paintCard leaves free below
    // each card.
    return int(std::ceil(2 * kCardPad + top + kCardRowGap + message + bottom)) + kCardGap;
}

QSize ReportRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const {
    // A view may ask before it has a width; cards are then measured as 600 px wide.
    const int width = option.rect.width() > 0 ? option.rect.width() : 600;
    const report::DataModel *r = _model->reportAt(index.row());
    // No report behind the row means the progress row.
    if (!r)
        return {width, kMoreHeight};
    if (!_cards)
        return {width, kTableRowHeight};
    return {width, cardHeight(*r, width)};
}

void ReportRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const {
    // save and restore keep one card's opacity and shift from reaching the next row painted.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (const report::DataModel *r = _model->reportAt(index.row())) {
        if (_cards) {
            // Each card's opacity and vertical offset come from the elapsed time and its row
            // index, with the reduced-motion setting passed along.
            const CCEntranceFrame f =
                ccEntranceAt(_entrance.elapsed(), index.row(), ccReduceMotion());
            p->setOpacity(f.opacity);
            p->translate(0, f.dy);
            paintCard(p, option, *r);
        } else {
            paintTableRow(p, option, *r);
        }
    } else {
        paintMore(p, option.rect);
    }
    p->restore();
}

void ReportRowDelegate::paintMore(QPainter *p, const QRect &r) const {
    const QRectF box(r.center().x() - kSpinner / 2, r.center().y() - kSpinner / 2, kSpinner,
                     kSpinner);
    // Without a turn object the spinner is drawn still, at angle 0.
    ccPaintSpinner(p, box, _spinnerTurn ? _spinnerTurn->angle() : 0);
}

void ReportRowDelegate::paintTableRow(QPainter *p, const QStyleOptionViewItem &option,
                                      const report::DataModel &r) const {
    const QRectF row = QRectF(option.rect).adjusted(kSideInset, 0, -kSideInset, 0);
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The ring needs both the row's focus and the view holding the keyboard, so no ring stays
    // after focus leaves the list.
    const bool focused = (option.state & QStyle::State_HasFocus) && view && view->hasFocus();
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected)) {
        p->fillRect(row, AppColors::withOpacity(AppColors::gold, 0.06));
    }
    const auto cells = columns(row.left(), row.width());
    const auto cell = [&](int i) {
        return QRectF(cells.at(i).first, row.top(), cells.at(i).second, row.height());
    };

    ccDrawText(p, cell(0), monoInk(), r.recipient);
    // The message's alignment follows the direction of its own text, so right-to-left messages sit
    // at the cell's right edge.
    const Qt::LayoutDirection dir = ccDirOf(r.message);
    ccDrawText(p, cell(1), AppType::body().withColor(AppColors::ink), r.message,
               Qt::AlignVCenter | (dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft), dir);
    ccDrawText(p, cell(2), AppType::caption(), r.messageType);

    const QRectF date = cell(3);
    const CCTextStyle dateStyle = AppType::body().withColor(AppColors::ink);
    // The date and time lines are centred together as one block in the cell.
    const qreal block = dateStyle.lineHeight + AppType::caption().lineHeight;
    const qreal top = date.center().y() - block / 2;
    ccDrawText(p, QRectF(date.left(), top, date.width(), dateStyle.lineHeight), dateStyle,
               MessageReportState::_formatDate(r.timestamp));
    ccDrawText(p,
               QRectF(date.left(), top + dateStyle.lineHeight, date.width(),
                      AppType::caption().lineHeight),
               AppType::caption(), MessageReportState::_formatTime(r.timestamp));

    if (!r.status.isEmpty()) {
        const CCPillData pill = CCPillData::status(r.status);
        const QSizeF size = CCPill::sizeFor(pill);
        CCPill::paint(p, QPointF(cell(4).left(), row.center().y() - size.height() / 2), pill);
    }

    p->setPen(QPen(AppColors::line, 1));
    // Half a pixel up puts the 1 px line on a pixel centre inside the row, so it stays sharp.
    p->drawLine(QPointF(row.left(), row.bottom() - 0.5), QPointF(row.right(), row.bottom() - 0.5));
    if (focused)
        ccDrawFocusRing(p, row.adjusted(-4, 2, 4, -2), 8);
}

void ReportRowDelegate::paintCard(QPainter *p, const QStyleOptionViewItem &option,
                                  const report::DataModel &r) const {
    // The bottom kCardGap of the row is left empty, matching cardHeight.
    const QRectF panel = QRectF(option.rect).adjusted(kSideInset, 0, -kSideInset, -kCardGap);
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const bool focused = (option.state & QStyle::State_HasFocus) && view && view->hasFocus();
    CCPanelStyle style;
    style.radius = kCardRadius;
    style.clip = false;
    CCPanel::paint(p, panel, style, false, focused);

    QRectF inner = panel.adjusted(kCardPad, kCardPad, -kCardPad, -kCardPad);
    const CCPillData status = CCPillData::status(r.status);
    const QSizeF statusSize = r.status.isEmpty() ? QSizeF() : CCPill::sizeFor(status);
    const qreal topHeight = std::max(monoInk().lineHeight, statusSize.height());
    if (!r.status.isEmpty()) {
        CCPill::paint(p,
                      QPointF(inner.right() - statusSize.width(),
                              inner.top() + (topHeight - statusSize.height()) / 2),
                      status);
    }
    // The recipient takes the width the status pill leaves, less one cell gap.
    ccDrawText(p,
               QRectF(inner.left(), inner.top(),
                      inner.width() - statusSize.width() - kCellGap, topHeight),
               monoInk(), MessageReportState::_formatRecipient(r.recipient));
    qreal y = inner.top() + topHeight + kCardRowGap;

    if (!r.message.isEmpty()) {
        const Qt::LayoutDirection dir = ccDirOf(r.message);
        // The message wraps to at most kCardMessageLines lines, and the height it used moves the
        // bottom line down.
        const qreal used = ccDrawTextWrapped(
            p, QRectF(inner.left(), y, inner.width(), inner.bottom() - y), AppType::body(),
            r.message, dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft, dir,
            kCardMessageLines);
        y += used + kCardRowGap;
    }

    const auto type = _typePill(r.messageType);
    // The bottom line takes whatever height is left in the inner rect.
    const qreal bottomHeight = inner.bottom() - y;
    qreal typeWidth = 0;
    if (type) {
        const CCPillData &pill = *type;
        const QSizeF size = CCPill::sizeFor(pill);
        CCPill::paint(p, QPointF(inner.left(), y + (bottomHeight - size.height()) / 2), pill);
        typeWidth = size.width() + kCellGap;
    }
    // The timestamp is right-aligned in the width the type pill leaves.
    ccDrawText(p, QRectF(inner.left() + typeWidth, y, inner.width() - typeWidth, bottomHeight),
               AppType::caption(), MessageReportState::_formatTimestamp(r.timestamp),
               Qt::AlignRight | Qt::AlignVCenter);
}
