#pragma once
// The send interval screen's logic: the pause the service keeps between the recipients of one
// bulk send, stored on this machine and read afresh by every bulk send.

#include "api/shared_service.h"
#include "pages/screen_state.h"

#include <QString>

class MessageIntervalState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Message Settings";
    static constexpr auto kLabel = "Message Interval Time";
    static constexpr auto kDecrease = "Decrease";
    static constexpr auto kIncrease = "Increase";
    static constexpr auto kSave = "Save";
    static constexpr auto kSaving = "Saving…";
    static constexpr auto kSaved = "Message interval time saved successfully!";
    static constexpr auto kSaveFailed = "Error saving message interval time: ";
    static constexpr auto kStoreError = "the setting could not be written";
    // The lowest value the screen lets the user choose.
    static constexpr int kMinimum = SharedPreferenceService::kMinimumIntervalTime;

    using ScreenState::ScreenState;

    [[nodiscard]] int value() const { return _value; }
    [[nodiscard]] bool saving() const { return _saving; }
    [[nodiscard]] bool canDecrease() const { return _value > kMinimum; }
    [[nodiscard]] bool canIncrease() const;
    [[nodiscard]] QString saveLabel() const;

    void decrease();
    void increase();
    // Stores the shown value; leaving without saving discards it.
    void save();

protected:
    // Shows the stored value.
    void onOpen() override;

private:
    void _setValue(int value);

    int _value = kMinimum;
    bool _saving = false;
};
