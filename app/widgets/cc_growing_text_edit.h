#pragma once
// A multi-line field that grows with its text by whole lines, between a least and a most
// number of lines, and scrolls beyond that. Its height includes whatever border and padding the
// style gives it, so every shown line stays in sight.

#include <QPlainTextEdit>

class CCGrowingTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    CCGrowingTextEdit(int minLines, int maxLines, QWidget *parent = nullptr);

    // Lines the field is currently tall enough to show.
    [[nodiscard]] int shownLines() const { return _lines; }
    // Re-measures now (the field also does so on its own whenever text, width or style change).
    void fit();

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    int _minLines;
    int _maxLines;
    int _lines = 1;
};
