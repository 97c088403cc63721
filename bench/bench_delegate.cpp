// Scrolls a list of 10,000 checkable contact rows drawn by a delegate and reports the frame
// times; then measures the doodle background's first paint and its later repaints.
//
//   QT_QPA_PLATFORM=offscreen ./bench_delegate [frames]

#include "theme/app_theme.h"
#include "widgets/cc_check.h"
#include "widgets/chat_doodle_background.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kRows = 10000;
// Eight accent colours; contact rows pick one by row % 8.
const QColor kAccents[] = {AppColors::gold, AppColors::green, AppColors::slate, AppColors::violet,
                           AppColors::teal, AppColors::pink,  AppColors::amber, AppColors::red};

// Stores no names or phones: each value is computed from the row number when asked, and only the
// selection flags are kept.
class ContactsModel final : public QAbstractListModel {
public:
    enum Roles { SelectedRole = Qt::UserRole + 1, PhoneRole, IsGroupRole };
    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : kRows;
    }
    QVariant data(const QModelIndex &index, int role) const override {
        const int r = index.row();
        switch (role) {
        case Qt::DisplayRole:
            // Rows 3, 10, 17… take the escaped-character name instead of the Latin one.
            return r % 7 == 3 ? QStringLiteral("\u0645\u062D\u0645\u062F %1").arg(r)
                              : QStringLiteral("Contact number %1").arg(r);
        case PhoneRole:
            // The phone pads the row to six digits, so row 42 gives +1 555 000042.
            return QStringLiteral("+1 555 %1").arg(r, 6, 10, QLatin1Char('0'));
        case SelectedRole:
            return _selected[size_t(r)];
        case IsGroupRole:
            // Rows 0, 11, 22… are drawn as group tiles.
            return r % 11 == 0;
        default:
            return {};
        }
    }
    // Flips one flag and reports only SelectedRole as changed for that single row, so the view
    // updates just that row.
    void toggle(int r) {
        _selected[size_t(r)] = !_selected[size_t(r)];
        Q_EMIT dataChanged(index(r), index(r), {SelectedRole});
    }

private:
    std::vector<bool> _selected = std::vector<bool>(kRows, false);
};

class TileDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &opt,
               const QModelIndex &index) const override {
        const QString name = index.data(Qt::DisplayRole).toString();
        const bool selected = index.data(ContactsModel::SelectedRole).toBool();
        // Group rows use the group tile without accent or phone; contact rows take the accent by
        // row % 8 and the phone from PhoneRole.
        CCTileData d = index.data(ContactsModel::IsGroupRole).toBool()
                           ? CCCheckableListTile::groupData(name, selected)
                           : CCCheckableListTile::contactData(
                                 kAccents[index.row() % 8], name,
                                 index.data(ContactsModel::PhoneRole).toString(), selected);
        // The tile is inset 12 px from each side of the row's rect.
        CCCheckableListTile::paint(p, QRectF(opt.rect).adjusted(12, 0, -12, 0), d);
    }
    // Every row reports the height of one sample contact tile, which fits setUniformItemSizes in
    // main: all rows share that height.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override {
        return {360, int(CCCheckableListTile::rowHeight(CCCheckableListTile::contactData(
                         AppColors::gold, {}, QStringLiteral("1"), false)))};
    }
};

// CPU time of this thread: on a shared, busy machine wall time mostly measures the others.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Sorts a copy and takes the element at p·(n−1) + 0.5 truncated, that is rounded. For 600 values
// and p = 0.9, 539.1 + 0.5 gives index 539. An empty list gives 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    AppTheme::install(app);
    // The frame count comes from the first argument and is at least 10; a non-number reads as 0
    // and so becomes 10. Without an argument it is 600.
    const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 600;

    ContactsModel model;
    QListView view;
    view.setModel(&model);
    view.setItemDelegate(new TileDelegate(&view));
    view.setUniformItemSizes(true);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.resize(420, 860);
    view.show();
    // The view must be laid out and shown before the scroll bar's range is read below.
    app.processEvents();

    QScrollBar *bar = view.verticalScrollBar();
    // Spreads the frames over the whole scroll range by integer division, with at least 1 px a
    // frame: a maximum of 6,000 over 600 frames gives 10 px.
    const int step = std::max(1, bar->maximum() / frames);
    std::vector<double> ms;
    std::vector<double> cpu;
    ms.reserve(size_t(frames));
    QElapsedTimer t;
    // The first rows blur each distinct glow once (then cached); report that apart.
    std::vector<double> cold;
    // Twenty-four frames step 40 px down from the top. repaint paints at once, so each time covers
    // the scroll and the paint.
    for (int f = 0; f < 24; ++f) {
        t.start();
        bar->setValue(f * 40);
        view.viewport()->repaint();
        cold.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    for (int f = 0; f < frames; ++f) {
        // A selection flips now and then, as a user ticking rows while scrolling would.
        if (f % 10 == 0)
            model.toggle(std::min(kRows - 1, (bar->value() + 200) / 74));
        t.start();
        const double c0 = threadCpuMs();
        // The clamp matters only when the range is shorter than the frame count and step was
        // raised to 1.
        bar->setValue(std::min(bar->maximum(), (f + 1) * step));
        view.viewport()->repaint();
        // CPU and wall time bracket the same scroll and repaint; the wall figure also counts time
        // the thread spends not running.
        cpu.push_back(threadCpuMs() - c0);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("delegate list: %d rows, %d frames of %d px at 420x860\n", kRows, frames, step);
    std::printf("  warm-up (glows blurred once): max %.2f ms over %zu frames\n",
                *std::max_element(cold.begin(), cold.end()), cold.size());
    std::printf("  frame wall ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f  (budget 16)\n",
                percentile(ms, 0.5), percentile(ms, 0.9), percentile(ms, 0.99),
                *std::max_element(ms.begin(), ms.end()));
    std::printf("  frame cpu ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", percentile(cpu, 0.5),
                percentile(cpu, 0.9), percentile(cpu, 0.99),
                *std::max_element(cpu.begin(), cpu.end()));

    ChatDoodleBackground doodle;
    doodle.resize(900, 700);
    doodle.show();
    // Gives the shown background its first paint here, so the repaint loop below times only later
    // repaints.
    app.processEvents();
    // First paint renders the layer; the rest only copy it.
    ChatDoodleBackground fresh;
    fresh.resize(900, 700);
    t.start();
    // grab paints the never-shown widget into a pixmap, timing a first paint apart from the shown
    // background.
    fresh.grab();
    const double first = double(t.nsecsElapsed()) / 1e6;
    std::vector<double> again;
    for (int i = 0; i < 200; ++i) {
        t.start();
        doodle.repaint();
        again.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("doodle 900x700: first paint %.2f ms; repaint p50 %.3f ms p99 %.3f ms; layer "
                "renders %d\n",
                first, percentile(again, 0.5), percentile(again, 0.99), doodle.layerRenders());
    return 0;
}
