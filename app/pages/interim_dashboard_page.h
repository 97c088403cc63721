#pragma once

#include <QWidget>

// Stand-in for the device link screen: shows the instance and offers log-out.
class InterimDashboardPage final : public QWidget {
    Q_OBJECT
public:
    explicit InterimDashboardPage(QWidget *parent = nullptr);
};
