#pragma once
#include <QCoroTask>
#include <QtCore>
#include <QtNetwork>
