#pragma once
// The settings screen: the account card, the groups of rows that open every screen that is not
// a tab of its own, the help pages, account deletion and log-out.

#include "widgets/cc_control.h"
#include "widgets/shell/shell_controls.h"

#include <QColor>
#include <QList>
#include <QWidget>

class CCPanel;
class CCTextLabel;
class SettingsState;

namespace settings {

// One row: a tinted tile with the row's icon, the title and subtitle, a chevron. Disabled rows
// say "Coming soon".
class SettingsRowButton final : public shell::ListRowButton {
    Q_OBJECT
public:
    SettingsRowButton(const QString &title, const QString &subtitle, const QColor &color,
                      const QString &icon, QWidget *parent = nullptr);
    [[nodiscard]] QString subtitle() const { return _subtitle; }
    // Enabled rows open; disabled ones carry the "Coming soon" tooltip.
    void setAvailable(bool available);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _subtitle;
    QColor _color;
    QString _icon;
};

// A full-width button with an icon and a label in one colour on a tint of it.
class SettingsActionButton final : public CCTapButton {
    Q_OBJECT
public:
    SettingsActionButton(const QString &label, const QString &icon, const QColor &color,
                         const QColor &fill, const QColor &border, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    QColor _color;
    QColor _fill;
    QColor _border;
};

} // namespace settings

class SettingsPage final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget *parent = nullptr);

    [[nodiscard]] SettingsState *state() const { return _state; }
    [[nodiscard]] CCTextLabel *instanceLabel() const { return _instance; }
    // The row buttons in table order (see SettingsState::rows()).
    [[nodiscard]] const QList<settings::SettingsRowButton *> &rowButtons() const { return _rows; }
    // A section's panel by its heading, or null.
    [[nodiscard]] CCPanel *sectionPanel(const QString &title) const;
    [[nodiscard]] settings::SettingsActionButton *deleteButton() const { return _delete; }
    [[nodiscard]] settings::SettingsActionButton *logoutButton() const { return _logout; }

private:
    void _render();

    struct SectionWidgets {
        QString title;
        QWidget *block = nullptr; // the heading and the panel
        CCPanel *panel = nullptr;
    };

    SettingsState *_state;
    CCTextLabel *_instance = nullptr;
    QList<settings::SettingsRowButton *> _rows;
    QList<SectionWidgets> _sections;
    settings::SettingsActionButton *_delete = nullptr;
    settings::SettingsActionButton *_logout = nullptr;
};
