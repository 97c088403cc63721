#pragma once
// Painting helpers shared by the controls and by list delegates: the gold gradient, cached
// Gaussian shadows and glows, text in a type style, and tinted line icons.

#include "theme/app_colors.h"
#include "theme/app_typography.h"

#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QMarginsF>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>

class QPainter;

// Box-shadow blur radius → Gaussian sigma (the usual 1/sqrt(3) rule plus half a pixel).
qreal ccBlurSigma(qreal blurRadius);

// The gold gradient over `r`: goldLight at the top left to gold at the bottom right.
QLinearGradient ccGoldGradient(const QRectF &r);

// A blur of a premultiplied ARGB image that looks Gaussian (three box passes each way). Large
// sigmas are done on a downscaled copy, which looks the same and costs a fraction.
QImage ccGaussianBlur(const QImage &src, qreal sigma);

// Paints a shadow of the rounded rectangle `r` (radius `radius`). The blurred image is cached
// by size, radius, shadow and device pixel ratio, so a list of equal rows blurs once.
void ccDrawShadow(QPainter *p, const QRectF &r, qreal radius, const CCShadow &shadow);
void ccDrawShadows(QPainter *p, const QRectF &r, qreal radius, const QList<CCShadow> &shadows);

// A glow of a path: the path stroked with `pen` (or filled when penWidth is 0) in `color`,
// blurred with `sigma`. Callers cache the result when the path does not change.
QImage ccGlowImage(const QPainterPath &path, const QColor &color, qreal penWidth, qreal sigma,
                   qreal dpr, QPointF *topLeft, bool roundCaps = true);

// Strokes a polyline with the painter's pen in short runs that share their end points. The
// rasteriser slows down sharply on one long jagged outline; with an opaque pen and round caps
// the runs draw the same line in a fraction of the time.
void ccStrokePolyline(QPainter *p, const QPolygonF &points);

// How far past a path's centre line its glow (the path stroked `penWidth` wide, blurred with
// `sigma`) stays visible: widgets keep this much room so their glows are never cut off.
[[nodiscard]] qreal ccGlowReach(qreal sigma, qreal penWidth);

// Text in a type style, one line, cut with an ellipsis to the rect's width. The line box has
// the style's line height and is centred vertically in `r` unless the flags say top/bottom.
void ccDrawText(QPainter *p, const QRectF &r, const CCTextStyle &style, const QString &text,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                Qt::LayoutDirection dir = Qt::LeftToRight);
qreal ccTextWidth(const CCTextStyle &style, const QString &text);
// Wrapped text: lines spaced by the style's line height. Returns the height used; with
// maxLines > 0 the last shown line ends with an ellipsis when text is left over.
qreal ccDrawTextWrapped(QPainter *p, const QRectF &r, const CCTextStyle &style, const QString &text,
                        Qt::Alignment align = Qt::AlignLeft,
                        Qt::LayoutDirection dir = Qt::LeftToRight, int maxLines = 0);
qreal ccWrappedTextHeight(const CCTextStyle &style, const QString &text, qreal width,
                          int maxLines = 0);

// Takes the room of a mark (an icon) that leads a text on its reading side out of `box`: the
// left of a left-to-right text, the right of a right-to-left one. Returns the mark's square,
// centred on the box's middle line.
QRectF ccTakeLeadingMark(QRectF &box, qreal markSize, qreal gap, Qt::LayoutDirection dir);

// A 2 px focus ring around a rounded rectangle, shown while a control has keyboard focus.
void ccDrawFocusRing(QPainter *p, const QRectF &r, qreal radius);

// The margins a widget keeps around its box so that `shadow` is not cut off.
QMarginsF ccShadowMargins(const CCShadow &shadow);

// Line icons by name (the SVG's base name, e.g. "send"), tinted, crisp at any pixel ratio.
namespace CCIcons {
inline constexpr auto brand = "message-circle";
inline constexpr auto plus = "plus";
inline constexpr auto send = "send-horizontal";
inline constexpr auto search = "search";
inline constexpr auto close = "x";
inline constexpr auto people = "users";
inline constexpr auto arrow = "arrow-right";
inline constexpr auto check = "check";
} // namespace CCIcons

// The icon as a pixmap of `logicalSize` at `dpr`, cached. Null when the icon is unknown.
QPixmap ccIconPixmap(const QString &name, qreal logicalSize, const QColor &color, qreal dpr);

// The colour a fraction `t` (clamped to 0..1) of the way from `a` to `b`, alpha included.
[[nodiscard]] QColor ccMix(const QColor &a, const QColor &b, qreal t);
// Draws the icon centred in `r` at the painter's device pixel ratio.
void ccDrawIcon(QPainter *p, const QRectF &r, const QString &name, const QColor &color);
// True when the icon's artwork is among the resources.
bool ccHasIcon(const QString &name);
// The device pixel ratio a painter draws at (device ratio times any scaling).
qreal ccPainterDpr(const QPainter *p);
