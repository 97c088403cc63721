/*
 * The page half of the broadcast-list composer. It takes SendComposerInputs and holds a
 * SendComposerState that it exposes through state(). It keeps pointers to the widgets that its
 * build methods create, so the _sync methods can update them from the state. Key and mouse presses
 * on the page itself come through the two overridden handlers.
 */
#pragma once
// The composer of one broadcast list: the header (back, name with the member count, Rename and
// Delete), the members strip, the conversation of this visit's bubbles, the pending attachment
// and the input bar.

#include "routes/contacts_routes.h"

#include <QWidget>

class CCGrowingTextEdit;
class CCIconButton;
class CCPrimaryButton;
class CCWrapLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SafeImageView;
class SendComposerState;

class SendComposerPage final : public QWidget {
    Q_OBJECT
public:
    explicit SendComposerPage(SendComposerInputs inputs, QWidget *parent = nullptr);
    ~SendComposerPage() override;

    [[nodiscard]] SendComposerState *state() const { return _state; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildMembers();
    QWidget *buildInput();
    void _sync();
    void _syncMembers();
    void _syncBubbles();
    // SendComposerState::send refuses when the list has not loaded, when the trimmed text is empty
    // and nothing is attached, or when the list has zero members. Only a true answer means a
    // bubble was appended.
    void _send();

    SendComposerState *_state;
    QLabel *_name = nullptr;
    QLabel *_subtitle = nullptr;
    CCIconButton *_fold = nullptr;
    CCIconButton *_rename = nullptr;
    CCIconButton *_delete = nullptr;
    QWidget *_members = nullptr;
    QLabel *_description = nullptr;
    QLabel *_heading = nullptr;
    QLabel *_noMembers = nullptr;
    QScrollArea *_chipScroll = nullptr;
    QWidget *_chips = nullptr;
    CCWrapLayout *_chipLayout = nullptr;
    QStringList _shownMembers;
    QStackedWidget *_area = nullptr;
    QScrollArea *_scroll = nullptr;
    QLabel *_banner = nullptr;
    QVBoxLayout *_bubbleColumn = nullptr;
    QLabel *_hint = nullptr;
    QWidget *_pending = nullptr;
    SafeImageView *_thumb = nullptr;
    QLabel *_pendingName = nullptr;
    CCGrowingTextEdit *_field = nullptr;
    CCIconButton *_sendButton = nullptr;
    int _shownBubbles = 0;
};
