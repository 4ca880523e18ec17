// The form layer driven through forms of its own: layouts that are good, missing or broken in one
// way each, and the application object that owns the forms and runs the event loop.

#include "application.h"
#include "contrast_ratio.h"
#include "error_reporter.h"
#include "form.h"
#include "form_accessibility.h"
#include "form_exceptions.h"
#include "scoped_message_handler.h"
#include "stderr_capture.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// The name and icon the test starts the application object with; the icon is the program's own.
const Forms::TProgramIdentity TestProgram{QStringLiteral("tst_formlayer"), QStringLiteral("Проверка"),
                                          QStringLiteral(":/icons/MAINICON")};

} // namespace

// ---- Forms with good layouts ----

class TFrmGood : public Forms::TForm
{
    Q_OBJECT
    Q_PROPERTY(QPushButton* Button1 MEMBER Button1)
    Q_PROPERTY(QLabel* Label1 MEMBER Label1)
    Q_PROPERTY(QListWidget* ListBox1 MEMBER ListBox1)

public:
    QPushButton* Button1 = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* ListBox1 = nullptr;

    int CreateCalls = 0;
    bool VisibleDuringCreate = true;
    bool ComponentsReadyDuringCreate = false;
    int ButtonClicks = 0;
    int LabelClicks = 0;
    int ThrowingClicks = 0;
    // The selected row each time the list's handler ran.
    QList<int> ListSelections;

private Q_SLOTS:
    void FormCreate()
    {
        ++CreateCalls;
        VisibleDuringCreate = isVisible();
        ComponentsReadyDuringCreate = Button1 && Label1 && ListBox1;
    }
    void Button1Click() { ++ButtonClicks; }
    void Label1Click() { ++LabelClicks; }
    void ListBox1Click()
    {
        const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
        ListSelections.append(selected.isEmpty() ? -1 : ListBox1->row(selected.first()));
    }
    void ThrowingClick()
    {
        ++ThrowingClicks;
        throw std::runtime_error("the handler failed on purpose");
    }
};

// Its layout resource is named after the class alone, without the namespace.
namespace Garden {
class TFrmNamespaced : public Forms::TForm
{
    Q_OBJECT

public:
    int Clicks = 0;

private Q_SLOTS:
    void Button1Click() { ++Clicks; }
};
} // namespace Garden

class TFrmAppMain : public Forms::TForm
{
    Q_OBJECT
};

class TFrmAppSecond : public Forms::TForm
{
    Q_OBJECT
};

// Its creation handler fails while FailNextCreate is set.
class TFrmFlaky : public Forms::TForm
{
    Q_OBJECT

public:
    static inline bool FailNextCreate = false;

private Q_SLOTS:
    void FormCreate()
    {
        if (FailNextCreate)
            throw std::runtime_error("flaky form refused to start");
    }
};

// ---- Forms whose layouts are broken in one way each ----

class TFrmMissingComponent : public Forms::TForm
{
    Q_OBJECT
    Q_PROPERTY(QPushButton* Button1 MEMBER Button1)

public:
    QPushButton* Button1 = nullptr;
};

// Its layout has a label where the class expects the button Button1.
class TFrmWrongKindComponent : public Forms::TForm
{
    Q_OBJECT
    Q_PROPERTY(QPushButton* Button1 MEMBER Button1)

public:
    QPushButton* Button1 = nullptr;
};

// The handler exists; a line edit just has no click to bind it to.
class TFrmLineEditClick : public Forms::TForm
{
    Q_OBJECT

private Q_SLOTS:
    void Edit1Click() {}
};

// The form itself is a plain window: no click to bind either.
class TFrmFormClick : public Forms::TForm
{
    Q_OBJECT

private Q_SLOTS:
    void FormClick() {}
};

// ---- Forms named by the test ----

// A form that needs nothing of its class but a name, and so a layout: the test names it.
class NamedForm final : public Forms::TForm
{
public:
    // The name the next form created takes (CreateForm makes forms with no arguments).
    static inline QString NextName;

    NamedForm() : Forms::TForm(NextName) {}
};

// Creates the form named name, whose layout is :/forms/<name in capitals>.ui.
std::unique_ptr<Forms::TForm> CreateNamedForm(const char* name)
{
    NamedForm::NextName = QString::fromLatin1(name);
    return Forms::CreateForm<NamedForm>();
}

// ---- Helpers ----

using FormFactory = std::unique_ptr<Forms::TForm> (*)();
Q_DECLARE_METATYPE(FormFactory)

template <class T>
std::unique_ptr<Forms::TForm> Make()
{
    return Forms::CreateForm<T>();
}

// A form's name as a template argument, so that a table can hold the form it names as a factory.
template <std::size_t N>
struct FormName
{
    constexpr FormName(const char (&text)[N]) { std::copy_n(text, N, chars); }
    char chars[N];
};

template <FormName Name>
std::unique_ptr<Forms::TForm> MakeNamed()
{
    return CreateNamedForm(Name.chars);
}

// Ends a Run() that would otherwise never return, so a fault fails the test instead of hanging it.
class RunGuard
{
public:
    static constexpr int ExitCode = 99;

    RunGuard()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [] { QCoreApplication::exit(ExitCode); });
        m_timer.start(30000);
    }

private:
    QTimer m_timer;
};

int CountTopLevelWidgets()
{
    return static_cast<int>(QApplication::topLevelWidgets().size());
}

// ---- The tests ----

class TestFormLayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void layoutResourceIsRequiredByDefault();
    void errorReportsCarryTheProgramName();
    void cleanup();

    void missingLayoutFailsWhenRequired();
    void missingLayoutGivesEmptyFormWhenNotRequired();
    void brokenLayoutFailsCreation_data();
    void brokenLayoutFailsCreation();
    void machineWarningsDoNotFailForms();
    void messageHandlersNestAndPassMessagesOn();
    void fatalMessagesAreNeverSwallowed();
    void heldStartupMessagesComeOutAsQtPrintsThem_data();
    void heldStartupMessagesComeOutAsQtPrintsThem();

    void goodLayoutAssignsComponentsAndRunsCreateHandlerOnce();
    void namespacedFormFindsLayoutByClassName();
    void buttonClickRunsHandler();
    void labelClick_data();
    void labelClick();
    void listSelectionByMouse_data();
    void listSelectionByMouse();
    void listSelectionByKeyboard_data();
    void listSelectionByKeyboard();
    void throwingHandlerIsReportedAndEventLoopGoesOn();
    void showingStartsAtTheFirstControl_data();
    void showingStartsAtTheFirstControl();
    void modalFormBlocksEveryPressOnTheOthers();
    void ownedFormsAreDialogsDescribedByTheirLabels();
    void contrastRatio_data();
    void contrastRatio();

    void initializeReusesRunningApplication();
    void createFormSetsReferencesAndMainForm();
    void failedCreateFormLeavesReferenceNullAndMainFormAlone_data();
    void failedCreateFormLeavesReferenceNullAndMainFormAlone();
    void runReturnsWhenMainFormCloses_data();
    void runReturnsWhenMainFormCloses();

    void leftTopPlaceOuterFrame_data();
    void leftTopPlaceOuterFrame();
    void mainFormCenterCentresOverMainForm_data();
    void mainFormCenterCentresOverMainForm();

    void placedControlsGrowAndMoveOnlyAsFarAsTheyMust();
    void titleInAFontOfItsOwnIsWholeWhenShown_data();
    void titleInAFontOfItsOwnIsWholeWhenShown();
    void placedTextBoxKeepsItsLinesWhole_data();
    void placedTextBoxKeepsItsLinesWhole();

private:
    bool m_savedRequireResource = false;
};

void TestFormLayer::init()
{
    m_savedRequireResource = Forms::RequireDerivedFormResource;
    // As the program itself runs.
    Forms::RequireDerivedFormResource = true;
    TFrmFlaky::FailNextCreate = false;
}

void TestFormLayer::layoutResourceIsRequiredByDefault()
{
    // What init() found before setting it: every cleanup puts the default back.
    QVERIFY(m_savedRequireResource);
}

void TestFormLayer::errorReportsCarryTheProgramName()
{
    if (!StderrCapture::Supported())
        QSKIP("needs stderr to be redirectable");
    Forms::TApplication application;
    application.Initialize(TestProgram);
    StderrCapture capture;
    Forms::HandleException(std::runtime_error("something went wrong"));
    QCOMPARE(capture.Finish(), QStringLiteral("tst_formlayer: something went wrong\n"));
}

void TestFormLayer::cleanup()
{
    Forms::RequireDerivedFormResource = m_savedRequireResource;
    TFrmFlaky::FailNextCreate = false;
}

void TestFormLayer::missingLayoutFailsWhenRequired()
{
    Forms::RequireDerivedFormResource = true;
    const int before = CountTopLevelWidgets();
    try {
        CreateNamedForm("TFrmNoLayout");
        QFAIL("a form without a layout resource was created although one is required");
    } catch (const Forms::EResNotFound& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Form resource TFRMNOLAYOUT not found. A form without a layout needs the global "
                                "variable RequireDerivedFormResource set to false."));
    }
    QCOMPARE(CountTopLevelWidgets(), before);
}

void TestFormLayer::missingLayoutGivesEmptyFormWhenNotRequired()
{
    Forms::RequireDerivedFormResource = false;
    const std::unique_ptr<Forms::TForm> form = CreateNamedForm("TFrmNoLayout");
    QVERIFY(form);
    QVERIFY(form->isWindow());
    QCOMPARE(form->findChildren<QWidget*>(), QList<QWidget*>());
    QVERIFY(form->layout() == nullptr);
}

void TestFormLayer::brokenLayoutFailsCreation_data()
{
    QTest::addColumn<FormFactory>("create");
    QTest::addColumn<QString>("className");
    // Words of the message that tell what is wrong.
    QTest::addColumn<QStringList>("problem");

    QTest::newRow("OnClick names a handler the class lacks")
        << &MakeNamed<"TFrmUnknownClickHandler"> << QStringLiteral("TFrmUnknownClickHandler")
        << QStringList{QStringLiteral("NoSuchHandler"), QStringLiteral("Button1")};
    QTest::newRow("OnCreate names a handler the class lacks")
        << &MakeNamed<"TFrmUnknownCreateHandler"> << QStringLiteral("TFrmUnknownCreateHandler")
        << QStringList{QStringLiteral("NoSuchCreateHandler"), QStringLiteral("OnCreate")};
    // The layout binds a click to QWidget::close, which the class itself does not declare.
    QTest::newRow("OnClick names a slot only QWidget has")
        << &MakeNamed<"TFrmWidgetSlotHandler"> << QStringLiteral("TFrmWidgetSlotHandler")
        << QStringList{QStringLiteral("close"), QStringLiteral("Button1")};
    QTest::newRow("malformed XML") << &MakeNamed<"TFrmMalformed"> << QStringLiteral("TFrmMalformed")
                                   << QStringList{QStringLiteral("TFRMMALFORMED")};
    QTest::newRow("unknown widget class") << &MakeNamed<"TFrmUnknownWidget"> << QStringLiteral("TFrmUnknownWidget")
                                          << QStringList{QStringLiteral("QNoSuchWidget")};
    QTest::newRow("unknown property") << &MakeNamed<"TFrmUnknownProperty"> << QStringLiteral("TFrmUnknownProperty")
                                      << QStringList{QStringLiteral("noSuchProperty")};
    QTest::newRow("published component missing")
        << &Make<TFrmMissingComponent> << QStringLiteral("TFrmMissingComponent")
        << QStringList{QStringLiteral("Button1"), QStringLiteral("QPushButton")};
    QTest::newRow("published component of another kind")
        << &Make<TFrmWrongKindComponent> << QStringLiteral("TFrmWrongKindComponent")
        << QStringList{QStringLiteral("Button1"), QStringLiteral("QPushButton")};
    QTest::newRow("OnClick on a line edit") << &Make<TFrmLineEditClick> << QStringLiteral("TFrmLineEditClick")
                                            << QStringList{QStringLiteral("Edit1"), QStringLiteral("OnClick")};
    QTest::newRow("OnClick on the form itself")
        << &Make<TFrmFormClick> << QStringLiteral("TFrmFormClick") << QStringList{QStringLiteral("OnClick")};
    QTest::newRow("unknown Position") << &MakeNamed<"TFrmUnknownPosition"> << QStringLiteral("TFrmUnknownPosition")
                                      << QStringList{QStringLiteral("Position"), QStringLiteral("poScreenCenter")};
}

void TestFormLayer::brokenLayoutFailsCreation()
{
    QFETCH(FormFactory, create);
    QFETCH(QString, className);
    QFETCH(QStringList, problem);

    const int before = CountTopLevelWidgets();
    bool created = false;
    QString message;
    try {
        const std::unique_ptr<Forms::TForm> form = create();
        created = true;
    } catch (const Forms::EResNotFound& error) {
        QFAIL(qPrintable(QStringLiteral("the layout was reported missing: ") + QString::fromUtf8(error.what())));
    } catch (const Forms::EFormError& error) {
        message = QString::fromUtf8(error.what());
    }
    QVERIFY2(!created, "the form was created from a broken layout");
    QVERIFY2(message.contains(className), qPrintable(message));
    for (const QString& word : problem)
        QVERIFY2(message.contains(word), qPrintable(QStringLiteral("no \"%1\" in: %2").arg(word, message)));
    // The half-built form is gone, not left behind as a stray window.
    QCOMPARE(CountTopLevelWidgets(), before);
}

// What Qt says about the machine while the first layout loads is not the layout's fault. On
// Windows CTest runs this also as tst_formlayer_without_fonts, alone, where Qt finds no font folder
// (TIVERON_NO_FONT_FOLDER is set there) and warns at the first font use.
void TestFormLayer::machineWarningsDoNotFailForms()
{
    if (qEnvironmentVariableIsSet("TIVERON_NO_FONT_FOLDER")) {
        // Printed as any warning is, once, not swallowed with the layout's.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^QFontDatabase: Cannot find font directory")));
    }

    // A layout's own warning still fails its form, and its message holds nothing else.
    QString message;
    try {
        CreateNamedForm("TFrmUnknownWidget");
    } catch (const Forms::EFormError& error) {
        message = QString::fromUtf8(error.what());
    }
    QVERIFY2(message.contains(QStringLiteral("QNoSuchWidget")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("QFontDatabase")), qPrintable(message));

    // The first font use is this layout's: the splitter measures its labels as they arrive.
    std::unique_ptr<Forms::TForm> form;
    try {
        form = CreateNamedForm("TFrmStyled");
    } catch (const Forms::EFormError& error) {
        QFAIL(error.what());
    }
    const auto* label = form->findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(label);
    QVERIFY(label->font().bold());
    QCOMPARE(label->font().pixelSize(), 16);
}

void TestFormLayer::messageHandlersNestAndPassMessagesOn()
{
    QStringList outerSaw;
    QStringList innerSaw;
    {
        const Forms::ScopedMessageHandler outer(
            [&](QtMsgType, const QMessageLogContext&, const QString& message) { outerSaw.append(message); });
        // A plain handler between two of them, passing messages on as handlers do.
        static QtMessageHandler plainPrevious = nullptr;
        plainPrevious = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& m) {
            plainPrevious(type, context, QStringLiteral("plain: ") + m);
        });
        {
            const Forms::ScopedMessageHandler* self = nullptr;
            const Forms::ScopedMessageHandler inner(
                [&](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                    innerSaw.append(message);
                    self->PassOn(type, context, message);
                });
            self = &inner;
            qWarning("one");
        }
        qWarning("two");
        qInstallMessageHandler(plainPrevious);
        qWarning("three");
    }
    QCOMPARE(innerSaw, QStringList{QStringLiteral("one")});
    QCOMPARE(outerSaw,
             (QStringList{QStringLiteral("plain: one"), QStringLiteral("plain: two"), QStringLiteral("three")}));
    // Qt Test's own handler is back.
    QTest::ignoreMessage(QtWarningMsg, "four");
    qWarning("four");
}

void TestFormLayer::fatalMessagesAreNeverSwallowed()
{
    QProcess child;
    child.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(TIVERON_FATAL_MESSAGE_CHILD)), {});
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    QVERIFY2(child.waitForFinished(30000), "the child did not end");
    const QString errors = QString::fromUtf8(child.readAllStandardError());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 3, qPrintable(errors));
    // The inner handler kept the warning; the fatal message went past it to the outer one.
    QVERIFY2(!errors.contains(QStringLiteral("kept by the inner handler")), qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("outer: %1 fatal inside the inner handler").arg(int(QtFatalMsg))),
             qPrintable(errors));
}

void TestFormLayer::heldStartupMessagesComeOutAsQtPrintsThem_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::newRow("Qt's own message pattern") << QString();
    // Everything a message carries, as Qt writes it (a missing file as "unknown", a missing
    // category as none).
    QTest::newRow("category, file, line and function")
        << QStringLiteral("%{type} %{if-category}%{category}: %{endif}%{file}:%{line} %{function}: %{message}");
}

// Start-up messages are held until the main form is shown (or the application object goes), and
// then come out exactly as Qt prints a message that nothing held.
void TestFormLayer::heldStartupMessagesComeOutAsQtPrintsThem()
{
    QFETCH(QString, pattern);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    // On Windows Qt otherwise writes a process without a console window's messages to the debugger.
    environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    if (pattern.isEmpty())
        environment.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
    else
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), pattern);
    const auto stderrOf = [&environment](const QStringList& arguments) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(TIVERON_HELD_MESSAGES_CHILD)),
                    arguments);
        if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return QStringLiteral("the child failed: %1").arg(QString::fromUtf8(child.readAllStandardError()));
        return QString::fromUtf8(child.readAllStandardError());
    };

    const QString printedByQt = stderrOf({});
    QVERIFY2(printedByQt.count(QLatin1Char('\n')) >= 5, qPrintable(printedByQt));
    QCOMPARE(stderrOf({QStringLiteral("held")}), printedByQt);
}

void TestFormLayer::goodLayoutAssignsComponentsAndRunsCreateHandlerOnce()
{
    const std::unique_ptr<TFrmGood> form = Forms::CreateForm<TFrmGood>();

    QVERIFY(form->Button1);
    QCOMPARE(form->Button1, form->findChild<QPushButton*>(QStringLiteral("Button1")));
    QCOMPARE(form->Label1, form->findChild<QLabel*>(QStringLiteral("Label1")));
    QCOMPARE(form->ListBox1, form->findChild<QListWidget*>(QStringLiteral("ListBox1")));
    QCOMPARE(form->ListBox1->count(), 4);
    QCOMPARE(form->windowTitle(), QStringLiteral("Good form"));
    QVERIFY(form->Button1->window() == form.get());

    QCOMPARE(form->CreateCalls, 1);
    QVERIFY2(!form->VisibleDuringCreate, "OnCreate ran on a visible form");
    QVERIFY2(form->ComponentsReadyDuringCreate, "OnCreate ran before the components were assigned");

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->hide();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->CreateCalls, 1);
}

void TestFormLayer::namespacedFormFindsLayoutByClassName()
{
    const std::unique_ptr<Garden::TFrmNamespaced> form = Forms::CreateForm<Garden::TFrmNamespaced>();
    auto* button = form->findChild<QPushButton*>(QStringLiteral("Button1"));
    QVERIFY(button);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(form->Clicks, 1);
}

void TestFormLayer::buttonClickRunsHandler()
{
    const std::unique_ptr<TFrmGood> form = Forms::CreateForm<TFrmGood>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));

    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(form->ButtonClicks, 1);
    form->Button1->setFocus();
    QTest::keyClick(form->Button1, Qt::Key_Space);
    QCOMPARE(form->ButtonClicks, 2);
    // Other components' handlers stay quiet.
    QCOMPARE(form->LabelClicks, 0);
    QCOMPARE(form->ListSelections, QList<int>());
}

void TestFormLayer::labelClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    // Where the button goes up, as a fraction of the label's size; the press is in its centre.
    QTest::addColumn<QPointF>("release");
    QTest::addColumn<int>("clicks");

    QTest::newRow("left press and release inside") << Qt::LeftButton << QPointF(0.5, 0.5) << 1;
    QTest::newRow("left release near the edge") << Qt::LeftButton << QPointF(0.02, 0.9) << 1;
    QTest::newRow("left release above, outside") << Qt::LeftButton << QPointF(0.5, -1.5) << 0;
    QTest::newRow("left release right, outside") << Qt::LeftButton << QPointF(1.5, 0.5) << 0;
    QTest::newRow("right button inside") << Qt::RightButton << QPointF(0.5, 0.5) << 0;
}

void TestFormLayer::labelClick()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPointF, release);
    QFETCH(int, clicks);

    const std::unique_ptr<TFrmGood> form = Forms::CreateForm<TFrmGood>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QLabel* label = form->Label1;
    const QPoint centre = label->rect().center();
    const QPoint up(qRound(release.x() * label->width()), qRound(release.y() * label->height()));

    QTest::mousePress(label, button, {}, centre);
    QTest::mouseRelease(label, button, {}, up);
    QCOMPARE(form->LabelClicks, clicks);

    // Whatever happened before, an ordinary click afterwards counts once.
    QTest::mouseClick(label, Qt::LeftButton, {}, centre);
    QCOMPARE(form->LabelClicks, clicks + 1);
    QCOMPARE(form->ButtonClicks, 0);
}

void TestFormLayer::listSelectionByMouse_data()
{
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("clickedRow");

    QTest::newRow("first choice") << -1 << 2;
    QTest::newRow("another row") << 0 << 3;
    QTest::newRow("back to the first row") << 3 << 0;
}

void TestFormLayer::listSelectionByMouse()
{
    QFETCH(int, startRow);
    QFETCH(int, clickedRow);

    const std::unique_ptr<TFrmGood> form = Forms::CreateForm<TFrmGood>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QListWidget* list = form->ListBox1;
    QWidget* viewport = list->viewport();
    if (startRow >= 0) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, list->visualItemRect(list->item(startRow)).center());
        QCOMPARE(form->ListSelections, QList<int>{startRow});
        form->ListSelections.clear();
    }

    QTest::mouseClick(viewport, Qt::LeftButton, {}, list->visualItemRect(list->item(clickedRow)).center());
    QCOMPARE(form->ListSelections, QList<int>{clickedRow});
}

void TestFormLayer::listSelectionByKeyboard_data()
{
    QTest::addColumn<int>("startRow");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("expectedRow");

    QTest::newRow("Down") << 0 << Qt::Key_Down << 1;
    QTest::newRow("Up") << 2 << Qt::Key_Up << 1;
    QTest::newRow("End") << 0 << Qt::Key_End << 3;
    QTest::newRow("Home") << 3 << Qt::Key_Home << 0;
}

void TestFormLayer::listSelectionByKeyboard()
{
    QFETCH(int, startRow);
    QFETCH(Qt::Key, key);
    QFETCH(int, expectedRow);

    const std::unique_ptr<TFrmGood> form = Forms::CreateForm<TFrmGood>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QListWidget* list = form->ListBox1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(startRow)).center());
    QCOMPARE(form->ListSelections, QList<int>{startRow});
    form->ListSelections.clear();
    QVERIFY(list->hasFocus());

    QTest::keyClick(list, key);
    QCOMPARE(form->ListSelections, QList<int>{expectedRow});
}

void TestFormLayer::throwingHandlerIsReportedAndEventLoopGoesOn()
{
    const std::unique_ptr<TFrmGood> form = Forms::CreateForm<TFrmGood>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto* failing = form->findChild<QPushButton*>(QStringLiteral("ButtonThrow"));
    QVERIFY(failing);

    StderrCapture capture;
    // Once delivered straight to the button, once from inside the running event loop.
    QTest::mouseClick(failing, Qt::LeftButton);
    QCOMPARE(form->ThrowingClicks, 1);
    QTimer::singleShot(0, failing, [failing] { QTest::mouseClick(failing, Qt::LeftButton); });
    QTRY_COMPARE(form->ThrowingClicks, 2);
    bool later = false;
    QTimer::singleShot(0, form.get(), [&later] { later = true; });
    QTRY_VERIFY(later);
    const QString reported = capture.Finish();

    // The form still answers its user.
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(form->ButtonClicks, 1);
    QVERIFY(form->isVisible());

    if (StderrCapture::Supported())
        QCOMPARE(reported.count(QStringLiteral("the handler failed on purpose")), 2);
    // There is no screen to show a message box on.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<QMessageBox*>(window), "a message box was opened offscreen");
}

void TestFormLayer::showingStartsAtTheFirstControl_data()
{
    QTest::addColumn<bool>("hiddenBetween");

    QTest::newRow("shown again while it is up") << false;
    QTest::newRow("hidden, then shown") << true;
}

void TestFormLayer::showingStartsAtTheFirstControl()
{
    QFETCH(bool, hiddenBetween);

    const std::unique_ptr<TFrmGood> form = Forms::CreateForm<TFrmGood>();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->Button1));
    // The user moves on: the label takes no focus, so Tab goes to the list.
    QTest::keyClick(form->Button1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->ListBox1));

    if (hiddenBetween)
        form->hide();
    form->show();
    // A new showing starts afresh; one while it is up takes nothing from the user. (Asked of the
    // form, the control it gives the keyboard to when active: the offscreen platform does not
    // activate a window shown anew.)
    QWidget* const expected = hiddenBetween ? static_cast<QWidget*>(form->Button1) : form->ListBox1;
    QCOMPARE(form->focusWidget(), expected);
    QCOMPARE(form->ListSelections, QList<int>());
}

void TestFormLayer::modalFormBlocksEveryPressOnTheOthers()
{
    Forms::InstallFormAccessibility();
    const std::unique_ptr<TFrmGood> blocked = Forms::CreateForm<TFrmGood>();
    const std::unique_ptr<TFrmGood> modal = Forms::CreateForm<TFrmGood>();
    blocked->show();
    QVERIFY(QTest::qWaitForWindowExposed(blocked.get()));
    // What a screen reader does: it presses a control through its accessible press action.
    const auto press = [](QWidget* control) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        if (accessible && accessible->actionInterface())
            accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        return accessible && accessible->actionInterface();
    };
    QSignalSpy buttonClicked(blocked->Button1, &QPushButton::clicked);

    bool pressed = false;
    int shownAgain = -1;
    bool stillModal = false;
    QTimer::singleShot(0, modal.get(), [&] {
        const auto end = qScopeGuard([&] { modal->close(); });
        pressed = press(blocked->Button1) && press(blocked->Label1);
        // The button's action clicks it once it has looked pressed for a moment.
        QTRY_COMPARE(buttonClicked.count(), 1);
        // Shown again while it is shown: no error, and its display goes on.
        shownAgain = modal->ShowModal();
        stillModal = modal->IsShownModal() && modal->isVisible();
        QTest::mouseClick(modal->Button1, Qt::LeftButton);
    });
    QCOMPARE(modal->ShowModal(), Forms::mrCancel);
    QVERIFY(pressed);
    QCOMPARE(shownAgain, int(Forms::mrNone));
    QVERIFY(stillModal);
    QCOMPARE(modal->ButtonClicks, 1);
    QCOMPARE(blocked->ButtonClicks, 0);
    QCOMPARE(blocked->LabelClicks, 0);

    // No longer blocked, the same presses run the handlers.
    QVERIFY(press(blocked->Button1) && press(blocked->Label1));
    QTRY_COMPARE(blocked->ButtonClicks, 1);
    QCOMPARE(blocked->LabelClicks, 1);
}

void TestFormLayer::ownedFormsAreDialogsDescribedByTheirLabels()
{
    TFrmAppMain* mainForm = nullptr;
    TFrmGood* secondForm = nullptr;
    Forms::TApplication application;
    application.Initialize(TestProgram);
    application.CreateForm(mainForm);
    application.CreateForm(secondForm);

    QAccessibleInterface* main = QAccessible::queryAccessibleInterface(mainForm);
    QVERIFY(main);
    QCOMPARE(main->role(), QAccessible::Window);
    QCOMPARE(main->text(QAccessible::Description), QString());
    QAccessibleInterface* second = QAccessible::queryAccessibleInterface(secondForm);
    QVERIFY(second);
    QCOMPARE(second->role(), QAccessible::Dialog);
    // A screen reader meets a window once it is shown; before that, newer Qt names it "".
    secondForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(secondForm));
    QCOMPARE(second->text(QAccessible::Name), QStringLiteral("Good form"));
    // Its one label; the buttons and the list speak for themselves.
    QCOMPARE(second->text(QAccessible::Description), QStringLiteral("A label to click"));
    secondForm->Label1->setAccessibleDescription(QStringLiteral("clickable"));
    QCOMPARE(second->text(QAccessible::Description), QStringLiteral("clickable A label to click"));
}

void TestFormLayer::contrastRatio_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("ratio");

    QTest::newRow("black on white, the most there is") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either way round") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("a colour on itself") << QColor(0x2a, 0x7a, 0x4b) << QColor(0x2a, 0x7a, 0x4b) << 1.0;
    // The grey that just reaches 4.5, what the layer keeps coloured text at, and the one just short.
    QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    // The eye sees green far brighter than blue.
    QTest::newRow("green on black") << QColor(Qt::green) << QColor(Qt::black) << 15.30;
    QTest::newRow("blue on black") << QColor(Qt::blue) << QColor(Qt::black) << 2.44;
}

void TestFormLayer::contrastRatio()
{
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(double, ratio);

    const double measured = Forms::ContrastRatio(text, background);
    QVERIFY2(qAbs(measured - ratio) < 0.005, qPrintable(QString::number(measured)));
}

void TestFormLayer::initializeReusesRunningApplication()
{
    QCoreApplication* const running = QCoreApplication::instance();
    {
        Forms::TApplication application;
        QCOMPARE(Forms::Application, &application);
        application.Initialize(TestProgram);
        QCOMPARE(QCoreApplication::instance(), running);
        QVERIFY(application.MainForm() == nullptr);

        // The program's icon, every size of it.
        QList<int> sizes;
        for (const QSize& size : QApplication::windowIcon().availableSizes()) {
            QCOMPARE(size.width(), size.height());
            sizes.append(size.width());
        }
        std::sort(sizes.begin(), sizes.end());
        QCOMPARE(sizes, (QList<int>{TIVERON_ICON_SIZES}));
    }
    QCOMPARE(QCoreApplication::instance(), running);
    QVERIFY(Forms::Application == nullptr);
}

void TestFormLayer::createFormSetsReferencesAndMainForm()
{
    TFrmAppMain* mainForm = nullptr;
    TFrmAppSecond* secondForm = nullptr;
    QPointer<QWidget> mainAlive;
    QPointer<QWidget> secondAlive;
    {
        Forms::TApplication application;
        application.Initialize(TestProgram);
        application.CreateForm(mainForm);
        QVERIFY(mainForm);
        QCOMPARE(application.MainForm(), mainForm);
        application.CreateForm(secondForm);
        QVERIFY(secondForm);
        QVERIFY(static_cast<QWidget*>(secondForm) != mainForm);
        QCOMPARE(application.MainForm(), mainForm);
        mainAlive = mainForm;
        secondAlive = secondForm;
    }
    QVERIFY(mainForm == nullptr);
    QVERIFY(secondForm == nullptr);
    QVERIFY2(mainAlive.isNull() && secondAlive.isNull(), "the application object left its forms alive");
}

void TestFormLayer::failedCreateFormLeavesReferenceNullAndMainFormAlone_data()
{
    QTest::addColumn<bool>("mainFormFirst");
    QTest::newRow("before any form") << false;
    QTest::newRow("after the main form") << true;
}

void TestFormLayer::failedCreateFormLeavesReferenceNullAndMainFormAlone()
{
    QFETCH(bool, mainFormFirst);

    TFrmAppMain* mainForm = nullptr;
    TFrmFlaky* flaky = nullptr;
    NamedForm* broken = nullptr;
    {
        Forms::TApplication application;
        application.Initialize(TestProgram);
        if (mainFormFirst)
            application.CreateForm(mainForm);

        NamedForm::NextName = QStringLiteral("TFrmUnknownClickHandler");
        QVERIFY_THROWS_EXCEPTION(Forms::EFormError, application.CreateForm(broken));
        QVERIFY(broken == nullptr);
        QCOMPARE(application.MainForm(), mainForm);

        // A reference that already pointed at a form is cleared too, and the handler's own error
        // comes out unchanged.
        application.CreateForm(flaky);
        QVERIFY(flaky);
        Forms::TForm* const expectedMain = mainFormFirst ? static_cast<Forms::TForm*>(mainForm) : flaky;
        QCOMPARE(application.MainForm(), expectedMain);
        TFrmFlaky::FailNextCreate = true;
        QString message;
        try {
            application.CreateForm(flaky);
        } catch (const Forms::EFormError&) {
            QFAIL("the creation handler's error was wrapped");
        } catch (const std::runtime_error& error) {
            message = QString::fromUtf8(error.what());
        }
        QCOMPARE(message, QStringLiteral("flaky form refused to start"));
        QVERIFY(flaky == nullptr);
        QCOMPARE(application.MainForm(), expectedMain);
    }
    QVERIFY(mainForm == nullptr);
}

void TestFormLayer::runReturnsWhenMainFormCloses_data()
{
    // What happens to the windows, one step per turn of the event loop, before the main form
    // closes.
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("main form alone") << QStringList();
    QTest::newRow("second form visible") << QStringList{QStringLiteral("show second")};
    QTest::newRow("second form hidden") << QStringList{QStringLiteral("show second"), QStringLiteral("hide second")};
    QTest::newRow("second form closed first")
        << QStringList{QStringLiteral("show second"), QStringLiteral("close second")};
    QTest::newRow("last visible window closed while the main form is hidden")
        << QStringList{QStringLiteral("show second"), QStringLiteral("hide main"), QStringLiteral("close second"),
                       QStringLiteral("show main")};
}

void TestFormLayer::runReturnsWhenMainFormCloses()
{
    QFETCH(QStringList, steps);

    TFrmAppMain* mainForm = nullptr;
    TFrmAppSecond* secondForm = nullptr;
    Forms::TApplication application;
    application.Initialize(TestProgram);
    application.CreateForm(mainForm);
    const bool withSecond = steps.join(QLatin1Char(' ')).contains(QStringLiteral("second"));
    if (withSecond)
        application.CreateForm(secondForm);

    bool mainShownWhenRunning = false;
    qsizetype stepsDone = 0;
    bool mainClosed = false;
    std::function<void()> next = [&] {
        if (stepsDone == steps.size()) {
            mainClosed = true;
            mainForm->close();
            return;
        }
        const QString step = steps[stepsDone++];
        QWidget* const window = step.endsWith(QLatin1String("main")) ? static_cast<QWidget*>(mainForm) : secondForm;
        if (step.startsWith(QLatin1String("show")))
            window->show();
        else if (step.startsWith(QLatin1String("hide")))
            window->hide();
        else
            window->close();
        // The loop must go on running for the next step to happen.
        QTimer::singleShot(0, mainForm, next);
    };
    QTimer::singleShot(0, mainForm, [&] {
        mainShownWhenRunning = mainForm->isVisible();
        next();
    });

    RunGuard guard;
    const int exitCode = application.Run();

    QVERIFY2(exitCode != RunGuard::ExitCode, "Run() did not return after the main form closed");
    QCOMPARE(exitCode, 0);
    QVERIFY(mainShownWhenRunning);
    QVERIFY2(
        mainClosed,
        qPrintable(QStringLiteral("Run() returned after %1 of the steps, before the main form closed").arg(stepsDone)));
    QVERIFY(!mainForm->isVisible());
}

void TestFormLayer::leftTopPlaceOuterFrame_data()
{
    QTest::addColumn<FormFactory>("create");
    QTest::addColumn<QPoint>("designed");

    QTest::newRow("TFrmGood") << &Make<TFrmGood> << QPoint(40, 30);
    QTest::newRow("TFrmAppMain") << &Make<TFrmAppMain> << QPoint(100, 50);
}

void TestFormLayer::leftTopPlaceOuterFrame()
{
    QFETCH(FormFactory, create);
    QFETCH(QPoint, designed);

    const std::unique_ptr<Forms::TForm> form = create();
    QCOMPARE(form->pos(), designed);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->pos(), designed);
    QCOMPARE(form->frameGeometry().topLeft(), designed);
}

void TestFormLayer::mainFormCenterCentresOverMainForm_data()
{
    QTest::addColumn<QPoint>("mainAt");
    QTest::addColumn<QPoint>("mainMovedTo");

    QTest::newRow("where designed, then to the corner") << QPoint(100, 50) << QPoint(0, 0);
    QTest::newRow("moved right, then down") << QPoint(300, 20) << QPoint(300, 250);
}

void TestFormLayer::mainFormCenterCentresOverMainForm()
{
    QFETCH(QPoint, mainAt);
    QFETCH(QPoint, mainMovedTo);

    TFrmAppMain* mainForm = nullptr;
    TFrmAppSecond* secondForm = nullptr;
    Forms::TApplication application;
    application.Initialize(TestProgram);
    application.CreateForm(mainForm);
    application.CreateForm(secondForm);

    mainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(mainForm));
    mainForm->move(mainAt);
    QTRY_COMPARE(mainForm->pos(), mainAt);

    secondForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(secondForm));
    QCOMPARE(secondForm->size(), QSize(200, 100));
    QCOMPARE(secondForm->frameGeometry().center(), mainForm->frameGeometry().center());

    // Each showing centres it again over wherever the main form is now.
    secondForm->hide();
    mainForm->move(mainMovedTo);
    QTRY_COMPARE(mainForm->pos(), mainMovedTo);
    secondForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(secondForm));
    QCOMPARE(secondForm->frameGeometry().center(), mainForm->frameGeometry().center());
}

void TestFormLayer::placedControlsGrowAndMoveOnlyAsFarAsTheyMust()
{
    const QFont laidOutFont = QApplication::font();
    const auto restore = qScopeGuard([laidOutFont] { QApplication::setFont(laidOutFont); });
    const QFont small(QStringLiteral("DejaVu Sans"), 8);
    QApplication::setFont(small);
    // Two labels one above the other, a button below them and a line edit beside them, at fixed
    // positions.
    const std::unique_ptr<Forms::TForm> form = CreateNamedForm("TFrmPlaced");
    auto* first = form->findChild<QLabel*>(QStringLiteral("Label1"));
    auto* second = form->findChild<QLabel*>(QStringLiteral("Label2"));
    auto* button = form->findChild<QPushButton*>(QStringLiteral("Button1"));
    auto* edit = form->findChild<QLineEdit*>(QStringLiteral("Edit1"));

    // Fitted as it is first shown: where everything fits, everything stays where it was laid out.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->size(), QSize(400, 120));
    QCOMPARE(form->minimumSize(), QSize(400, 120));
    QCOMPARE(first->geometry(), QRect(QPoint(10, 10), first->sizeHint()));
    QCOMPARE(second->geometry(), QRect(QPoint(10, 30), second->sizeHint()));
    QCOMPARE(button->geometry(), QRect(10, 60, 75, 25));
    QCOMPARE(edit->geometry(), QRect(300, 40, 90, 22));

    // A large font: each control holds its text; the one below moves down to 4 pixels under the
    // one above (the laid-out gap, 4 and 14 pixels, kept up to 4); the one beside them stays; the
    // form grows by what its controls need, keeping its laid-out bottom margin.
    const QFont large(QStringLiteral("DejaVu Sans"), 24);
    QApplication::setFont(large);
    QTRY_VERIFY(first->height() > 16);
    QCOMPARE(first->size(), first->sizeHint());
    QCOMPARE(first->pos(), QPoint(10, 10));
    QCOMPARE(second->size(), second->sizeHint());
    QCOMPARE(second->pos(), QPoint(10, first->geometry().bottom() + 1 + 4));
    QCOMPARE(button->pos(), QPoint(10, second->geometry().bottom() + 1 + 4));
    QVERIFY(button->width() >= 75 && button->height() > 25);
    QVERIFY(button->height() >= button->fontMetrics().height());
    QCOMPARE(edit->geometry(), QRect(300, 40, 90, 22));
    QCOMPARE(form->size(), QSize(400, button->geometry().bottom() + 1 + 35));
    QCOMPARE(form->minimumSize(), form->size());

    // Enlarged by the user, it keeps its size when the font goes back; its controls go back.
    form->resize(500, 400);
    QApplication::setFont(small);
    QTRY_COMPARE(button->geometry(), QRect(10, 60, 75, 25));
    QCOMPARE(second->pos(), QPoint(10, 30));
    QCOMPARE(form->minimumSize(), QSize(400, 120));
    QCOMPARE(form->size(), QSize(500, 400));
}

void TestFormLayer::titleInAFontOfItsOwnIsWholeWhenShown_data()
{
    QTest::addColumn<int>("pointSize"); // of the desktop's font; 0: the default one
    QTest::newRow("default font") << 0;
    QTest::newRow("24 pt") << 24;
}

// A title whose size its layout sets, laid out too small for it: shown, it holds its text and
// the line below it moves down clear of it, whenever the form was made.
void TestFormLayer::titleInAFontOfItsOwnIsWholeWhenShown()
{
    QFETCH(int, pointSize);
    const QFont laidOutFont = QApplication::font();
    const auto restore = qScopeGuard([laidOutFont] { QApplication::setFont(laidOutFont); });
    if (pointSize)
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), pointSize));
    const std::unique_ptr<Forms::TForm> form = CreateNamedForm("TFrmTitled");
    auto* title = form->findChild<QLabel*>(QStringLiteral("Label1"));
    auto* line = form->findChild<QLabel*>(QStringLiteral("Label2"));
    QCOMPARE(title->font().pixelSize(), 24);

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(title->pos(), QPoint(10, 10));
    QVERIFY2(title->width() >= title->sizeHint().width() && title->height() >= title->sizeHint().height(),
             qPrintable(QStringLiteral("the title is %1x%2, its text needs %3x%4")
                            .arg(title->width())
                            .arg(title->height())
                            .arg(title->sizeHint().width())
                            .arg(title->sizeHint().height())));
    QCOMPARE(line->size(), line->sizeHint());
    QCOMPARE(line->pos(), QPoint(10, title->geometry().bottom() + 1 + 4));
    QVERIFY(form->rect().contains(line->geometry()));
    QCOMPARE(form->minimumSize(), form->size());
}

namespace {

// Whether each of the box's first lines is on one line of the box.
bool FirstLinesWhole(const QPlainTextEdit& box, int lines)
{
    QTextBlock block = box.document()->firstBlock();
    for (int i = 0; i < lines; ++i, block = block.next()) {
        // Laid out on demand: the box lays out only what it shows.
        box.document()->documentLayout()->blockBoundingRect(block);
        if (!block.isValid() || block.layout()->lineCount() != 1)
            return false;
    }
    return true;
}

} // namespace

void TestFormLayer::placedTextBoxKeepsItsLinesWhole_data()
{
    QTest::addColumn<Qt::ScrollBarPolicy>("verticalScrollBar");
    QTest::newRow("scroll bar as needed") << Qt::ScrollBarAsNeeded;
    QTest::newRow("no scroll bar") << Qt::ScrollBarAlwaysOff;
}

// A multi-line text box at a fixed position holds the lines its layout gave it, each on a line of
// its own, whatever the font: it widens for them (beside its scroll bar, where it may show one),
// and the form with it; what is typed into it later wraps at that width and widens nothing.
void TestFormLayer::placedTextBoxKeepsItsLinesWhole()
{
    QFETCH(Qt::ScrollBarPolicy, verticalScrollBar);
    const QFont laidOutFont = QApplication::font();
    const auto restore = qScopeGuard([laidOutFont] { QApplication::setFont(laidOutFont); });
    const QFont small(QStringLiteral("DejaVu Sans"), 8);
    QApplication::setFont(small);
    const std::unique_ptr<Forms::TForm> form = CreateNamedForm("TFrmNotes");
    auto* box = form->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    auto* button = form->findChild<QPushButton*>(QStringLiteral("Button1"));
    box->setVerticalScrollBarPolicy(verticalScrollBar);

    // Where the lines fit, nothing moves.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(box->geometry(), QRect(10, 10, 240, 90));
    QCOMPARE(form->size(), QSize(260, 150));
    QVERIFY(FirstLinesWhole(*box, 3));

    // A large font: the box widens just enough, keeps its height, and the button below stays.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    QTRY_VERIFY(box->width() > 240);
    QTRY_VERIFY(FirstLinesWhole(*box, 3));
    QCOMPARE(box->pos(), QPoint(10, 10));
    QCOMPARE(box->height(), 90);
    QCOMPARE(button->geometry().topLeft(), QPoint(10, 110));
    QCOMPARE(form->width(), box->geometry().right() + 1 + 10);
    QCOMPARE(form->minimumSize(), form->size());
    const int wide = box->width();
    // The box's scroll bar, where it has one, shows as the text is taller than the box; a pixel
    // narrower and a line would break beside it.
    const int bar = verticalScrollBar == Qt::ScrollBarAsNeeded ? box->verticalScrollBar()->sizeHint().width() : 0;
    QTRY_VERIFY(box->verticalScrollBar()->isVisible() == (verticalScrollBar == Qt::ScrollBarAsNeeded));
    const qreal room = box->maximumViewportSize().width() - bar - 2 * box->document()->documentMargin();
    qreal longest = 0;
    for (QTextBlock block = box->document()->firstBlock(); block.isValid(); block = block.next())
        longest = std::max(longest, block.layout()->lineAt(0).naturalTextWidth());
    QVERIFY2(room >= longest && room - 1 < longest,
             qPrintable(QStringLiteral("%1 px for a %2 px line").arg(room).arg(longest)));

    // Typed: a long line wraps within the box, and fitting again leaves the box as wide as the
    // laid-out lines need.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("a typed line that is longer than any of the lines above it"));
    QTRY_VERIFY(box->document()->lastBlock().layout()->lineCount() > 1);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 18));
    QTRY_VERIFY(box->width() < wide);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    QTRY_COMPARE(box->width(), wide);
    QVERIFY(FirstLinesWhole(*box, 3));

    // Back at the small font, the laid-out box and form.
    QApplication::setFont(small);
    QTRY_COMPARE(box->geometry(), QRect(10, 10, 240, 90));
    QCOMPARE(form->size(), QSize(260, 150));
}

QTEST_MAIN(TestFormLayer)
#include "tst_formlayer.moc"
