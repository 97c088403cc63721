#pragma once
#include <QtCore>
#include <QtNetwork>
#include <QCoroTask>
