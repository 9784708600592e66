#pragma once
// Entry point for every test: the program folder, home and XDG folders are
// fresh temporary folders, the platform is headless and messages are scripted.

#include "ScriptedMessages.h"
#include "Global.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace TestMain {
// Points ARVEXQX_HOME, HOME and the XDG folders into `root`.
void PrepareEnvironment(const QString &root);
// The sandbox root of this test run.
QString SandboxRoot();
// On the headless platform, one screen of this size instead of its default
// 800 x 600 (call after PrepareEnvironment, before the application exists);
// nothing for a size of 0. ARVEXQX_TEST_SCREEN ("1024x768") gives another
// size to a test that asks for one.
void UseScreen(int width, int height);
}

// The test program's entry point. ARVEX_TEST_MAIN_ON_SCREEN gives the
// headless platform one screen of the size given (a 1280 x 800 desktop).
#define ARVEX_TEST_MAIN(TestObject) ARVEX_TEST_MAIN_ON_SCREEN(TestObject, 0, 0)

#define ARVEX_TEST_MAIN_ON_SCREEN(TestObject, width, height)                                                           \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QTemporaryDir sandbox;                                                                                         \
        TestMain::PrepareEnvironment(sandbox.path());                                                                  \
        TestMain::UseScreen(width, height);                                                                            \
        QApplication app(argc, argv);                                                                                  \
        Global::SetMessageHost(&ScriptedMessages::Instance());                                                         \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        const int rc = QTest::qExec(&tc, argc, argv);                                                                  \
        Global::SetMessageHost(nullptr);                                                                               \
        return rc;                                                                                                     \
    }
