#pragma once
// The webhook screen: the address incoming messages are posted to, its field with a clear
// button, whether one is active, the fields of the posted payload, and saving.

#include <QList>
#include <QSize>
#include <QWidget>

class CCEmptyState;
class CCIconButton;
class CCPill;
class CCPrimaryButton;
class QLineEdit;
class QStackedLayout;
class WebhookSettingsState;

namespace webhook {

// Positions of boxes laid out left to right, wrapping to a new line when the next box would
// pass `width`; `height` receives the height used.
[[nodiscard]] QList<QPoint> flowPositions(const QList<QSize> &sizes, int width, int gap,
                                          int *height);

// Pills laid out in wrapping lines.
class PillFlow final : public QWidget {
    Q_OBJECT
public:
    explicit PillFlow(const QStringList &texts, QWidget *parent = nullptr);
    [[nodiscard]] const QList<CCPill *> &pills() const { return _pills; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] QList<QSize> sizes() const;
    QList<CCPill *> _pills;
};

} // namespace webhook

class WebhookSettingsScreen final : public QWidget {
    Q_OBJECT
public:
    explicit WebhookSettingsScreen(QWidget *parent = nullptr);

    [[nodiscard]] WebhookSettingsState *state() const { return _state; }
    [[nodiscard]] QWidget *spinner() const { return _spinner; }
    [[nodiscard]] QLineEdit *field() const { return _field; }
    [[nodiscard]] CCIconButton *clearButton() const { return _clear; }
    [[nodiscard]] QWidget *activeLine() const { return _active; }
    [[nodiscard]] webhook::PillFlow *payloadPills() const { return _pills; }
    [[nodiscard]] CCPrimaryButton *saveButton() const { return _save; }
    // Shown when the address could not be loaded, with "Retry".
    [[nodiscard]] CCEmptyState *loadError() const { return _failed; }

private:
    void _render();

    WebhookSettingsState *_state;
    QStackedLayout *_views = nullptr;
    QWidget *_spinner = nullptr;
    QLineEdit *_field = nullptr;
    CCIconButton *_clear = nullptr;
    QWidget *_active = nullptr;
    webhook::PillFlow *_pills = nullptr;
    CCPrimaryButton *_save = nullptr;
    CCEmptyState *_failed = nullptr;
};
