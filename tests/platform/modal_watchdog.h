#pragma once

// A guard for the tests that run a form's own modal loop: a loop still running after the limit
// fails the test and is closed, instead of hanging the run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace lxr {

class TModalWatchdog {
 public:
  explicit TModalWatchdog(int LimitMs = 10000) {
    FTimer.setSingleShot(true);
    QObject::connect(&FTimer, &QTimer::timeout, [] {
      ADD_FAILURE() << "modal loop did not end";
      if (auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget())) form->reject();
    });
    FTimer.start(LimitMs);
  }

 private:
  QTimer FTimer;
};

}  // namespace lxr
