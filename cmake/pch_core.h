#pragma once
#include "utils/task_nodiscard.h"
#include <QCoroTask>
#include <QtCore>
#include <QtNetwork>
