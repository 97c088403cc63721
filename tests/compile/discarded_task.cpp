// Must not compile: a task started and dropped, in a unit built the way the application's core
// is (its precompiled header and its warnings). The check passes when the compiler refuses it
// for that reason.

QCoro::Task<int> answer() {
    co_return 42;
}

void dropsTheTask() {
    answer();
}
