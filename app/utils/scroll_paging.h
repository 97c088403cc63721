#pragma once
// When a list that loads page by page asks for its next page by itself, near its end. A page
// that failed stops the asking until the user moves the list or the list reloads, so a failing
// service is not asked again as fast as it answers; a page that came back empty ends the list
// until it reloads, whatever total the service reported.

#include <QtGlobal>

class ScrollPaging final {
public:
    // How close to the end (in pixels) the next page is asked for.
    static constexpr int kDistance = 320;

    // Whether a list scrolled to `offset` of `maximum` asks for its next page now.
    [[nodiscard]] bool wants(int offset, int maximum) const {
        return !_halted && !_ended && offset >= maximum - kDistance;
    }
    [[nodiscard]] bool halted() const { return _halted; }
    [[nodiscard]] bool ended() const { return _ended; }

    // The user scrolled: a failed page may be asked for again.
    void userMoved() { _halted = false; }
    void pageFailed() { _halted = true; }
    void pageRead(qsizetype rows) {
        if (rows == 0)
            _ended = true;
    }
    // The list reloads from its first page.
    void restart() {
        _halted = false;
        _ended = false;
    }

private:
    bool _halted = false;
    bool _ended = false;
};
