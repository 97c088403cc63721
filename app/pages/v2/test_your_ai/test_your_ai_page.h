#pragma once
// The AI test bench: a question asked as a customer would, and under it every answer so far,
// newest first, each with its draft and verdict or the no-knowledge panel. The logic is
// TestYourAiState.

#include <QList>
#include <QWidget>

class CCEmptyState;
class CCIconButton;
class CCSpinner;
class QPlainTextEdit;
class QVBoxLayout;
class TestYourAiState;

class TestYourAiPage final : public QWidget {
    Q_OBJECT
public:
    explicit TestYourAiPage(QWidget *parent = nullptr);
    ~TestYourAiPage() override;

    [[nodiscard]] TestYourAiState *state() const { return _state; }
    [[nodiscard]] QPlainTextEdit *questionField() const { return _question; }
    [[nodiscard]] CCIconButton *runButton() const { return _run; }
    [[nodiscard]] CCEmptyState *emptyState() const { return _empty; }
    // The result blocks shown, newest first.
    [[nodiscard]] const QList<QWidget *> &resultBlocks() const { return _blocks; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _sync();
    [[nodiscard]] QWidget *_block(int index);

    TestYourAiState *_state;
    QPlainTextEdit *_question = nullptr;
    CCIconButton *_run = nullptr;
    CCSpinner *_spinner = nullptr;
    CCEmptyState *_empty = nullptr;
    QVBoxLayout *_results = nullptr;
    QList<QWidget *> _blocks;
};
