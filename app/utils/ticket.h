#pragma once
// "Newest answer wins": take a ticket before awaiting, apply the answer only if it is still the
// latest one taken.

#include <QtGlobal>

class Ticket final {
public:
    [[nodiscard]] quint64 take() { return ++_latest; }
    [[nodiscard]] bool isLatest(quint64 ticket) const { return ticket == _latest; }
    // Every ticket taken so far stops being the latest.
    void invalidate() { ++_latest; }

private:
    quint64 _latest = 0;
};
