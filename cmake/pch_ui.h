#pragma once
#include <QCoroTask>
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
