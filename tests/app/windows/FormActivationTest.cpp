// The activation event of the data-entry windows: a return from another window of the program
// is an activation, a return from a modal box the window raised is not (an error box of the
// activation itself would otherwise come back at once, for ever).

#include "app/forms/FormActivation.h"

#include "OperatorSteps.h"

#include <QDialog>
#include <QMainWindow>
#include <QtTest>

using namespace windowtest;

class FormActivationTest : public QObject
{
    Q_OBJECT
private slots:
    void returnsFromModalBoxesAreNoActivation();
};

void FormActivationTest::returnsFromModalBoxesAreNoActivation()
{
    QMainWindow window;
    int activations = 0;
    FormActivation activation(window, [&activations] { ++activations; });
    QVERIFY(activate(window));
    QCOMPARE(activations, 1);

    QDialog box(&window);
    box.setModal(true);
    QVERIFY(activate(box));
    box.close();
    QVERIFY(activate(window));
    QCOMPARE(activations, 1);

    QWidget other;
    QVERIFY(activate(other));
    QVERIFY(activate(window));
    QCOMPARE(activations, 2);

    // Closed and shown again: a first showing.
    QVERIFY(activate(box));
    window.hide();
    box.close();
    QVERIFY(activate(window));
    QCOMPARE(activations, 3);
}

QTEST_MAIN(FormActivationTest)
#include "FormActivationTest.moc"
