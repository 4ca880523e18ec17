#include "application.h"

#include "form_accessibility.h"
#include "main_icon.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace Forms {

TApplication* Application = nullptr;

namespace {

// The toolkit keeps references to argc and argv for its whole life.
int g_argc = 1;
char g_programName[] = "tiveron";
char* g_argv[] = {g_programName, nullptr};

// Without a usable display the toolkit ends the process with abort() and a core dump, for what
// is a problem of the user's session, not a crash: while it starts, such an end is reported
// plainly and the process exits with an error code instead.
class StartupFailureAsExit
{
public:
    StartupFailureAsExit() { s_previous = qInstallMessageHandler(&Handle); }
    ~StartupFailureAsExit() { qInstallMessageHandler(s_previous); }
    StartupFailureAsExit(const StartupFailureAsExit&) = delete;
    StartupFailureAsExit& operator=(const StartupFailureAsExit&) = delete;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type != QtFatalMsg) {
            if (s_previous)
                s_previous(type, context, message);
            return;
        }
        std::fprintf(stderr, "tiveron: %s\n", qUtf8Printable(message));
        std::fflush(stderr);
        std::_Exit(1);
    }

    static inline QtMessageHandler s_previous = nullptr;
};

bool HasScreenForMessages()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

TApplication::TApplication()
{
    Application = this;
}

TApplication::~TApplication()
{
    while (!m_forms.empty()) {
        m_forms.back().clearReference();
        m_forms.pop_back();
    }
    m_ownApplication.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    if (!QCoreApplication::instance()) {
        StartupFailureAsExit failureAsExit;
        m_ownApplication = std::make_unique<QApplication>(g_argc, g_argv);
    }
    // The program's icon: one image per size, in the resource folder MAINICON.
    QApplication::setWindowIcon(LoadMainIcon(QStringLiteral(":/icons/MAINICON")));
    InstallFormAccessibility();
    // Only the main form's closing ends the program, not the last visible window's.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::Adopt(std::unique_ptr<TForm> form, std::function<void()> clearReference)
{
    if (!m_mainForm) {
        m_mainForm = form.get();
        QObject::connect(m_mainForm, &TForm::Closed, m_mainForm, [] { QCoreApplication::exit(0); });
    }
    m_forms.push_back({std::move(form), std::move(clearReference)});
}

int TApplication::Run()
{
    if (!m_mainForm)
        return 0;
    m_mainForm->show();
    return QApplication::exec();
}

void HandleException(const std::exception& error)
{
    std::fprintf(stderr, "tiveron: %s\n", error.what());
    std::fflush(stderr);
    if (HasScreenForMessages())
        QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), QString::fromUtf8(error.what()));
}

} // namespace Forms
