#pragma once
// The knowledge home: the hero with the item count and "Test your AI", then one row per
// knowledge type with its count. The logic is KnowledgeHomeState.

#include "model/knowledge_item_model.h"
#include "widgets/cc_control.h"

#include <QList>
#include <QWidget>

class CCPrimaryButton;
class CCTextLabel;
class KnowledgeHomeState;
class QStackedWidget;

namespace knowledgehome {

// One knowledge type: its icon on a tile in its colour, label, description, count, chevron.
class TypeRow final : public CCTapButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 74;
    static constexpr int kRadius = 16;
    static constexpr int kTile = 42;

    TypeRow(KnowledgeTypeMeta meta, QWidget *parent = nullptr);
    void setCount(int count);
    [[nodiscard]] int count() const { return _count; }
    [[nodiscard]] const KnowledgeTypeMeta &meta() const { return _meta; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    KnowledgeTypeMeta _meta;
    int _count = 0;
};

} // namespace knowledgehome

class KnowledgeHomePage final : public QWidget {
    Q_OBJECT
public:
    explicit KnowledgeHomePage(QWidget *parent = nullptr);

    [[nodiscard]] KnowledgeHomeState *state() const { return _state; }
    [[nodiscard]] const QList<knowledgehome::TypeRow *> &rows() const { return _rows; }
    [[nodiscard]] CCTextLabel *heroTitle() const { return _heroTitle; }
    [[nodiscard]] CCPrimaryButton *testButton() const { return _test; }
    [[nodiscard]] QWidget *currentArea() const;
    [[nodiscard]] QWidget *progress() const { return _progress; }

private:
    void _sync();

    KnowledgeHomeState *_state;
    QStackedWidget *_stack;
    QWidget *_progress;
    QWidget *_content;
    CCTextLabel *_heroTitle;
    CCPrimaryButton *_test;
    QList<knowledgehome::TypeRow *> _rows;
};
