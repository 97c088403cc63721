/*
 * Keeps the interval shown on screen in _value, starting at kMinimum, steps it by one between
 * kMinimum and the largest int, and writes it through SharedPreferenceService only when save is
 * called.
 */
#include "pages/v2/message_interval/message_interval_state.h"

#include "api/shared_service.h"

#include <algorithm>
#include <limits>

void MessageIntervalState::onOpen() {
    // The stored value reads as at least the lowest one, as the bulk sends read it.
    _setValue(SharedPreferenceService::getIntervalTime());
}

bool MessageIntervalState::canIncrease() const {
    // The bound keeps _value + 1 from overflowing in increase().
    return _value < std::numeric_limits<int>::max();
}

QString MessageIntervalState::saveLabel() const {
    return QString::fromUtf8(_saving ? kSaving : kSave);
}

void MessageIntervalState::_setValue(int value) {
    // An unchanged value emits nothing, so the page does not redraw.
    if (value == _value)
        return;
    _value = value;
    Q_EMIT changed();
}

void MessageIntervalState::decrease() {
    if (canDecrease())
        _setValue(_value - 1);
}

void MessageIntervalState::increase() {
    if (canIncrease())
        _setValue(_value + 1);
}

void MessageIntervalState::save() {
    if (!isOpen() || _saving)
        return;
    _saving = true;
    Q_EMIT changed();
    const bool stored = SharedPreferenceService::saveIntervalTime(_value);
    _saving = false;
    Q_EMIT changed();
    // Success shows a timed notice; failure shows the fixed prefix followed by the store error.
    if (stored)
        toast(QString::fromLatin1(kSaved), ui::Tone::Success, kNoticeMs);
    else
        toast(QString::fromLatin1(kSaveFailed) + QString::fromLatin1(kStoreError));
}
