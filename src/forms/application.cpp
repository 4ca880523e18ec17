#include "application.h"

#include "form_accessibility.h"
#include "form_errors.h"
#include "main_icon.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace Forms {

TApplication* Application = nullptr;

namespace {

// Without a usable display the toolkit ends the process with abort() and a core dump, for what
// is a problem of the user's session, not a crash: while it starts, such an end is reported
// plainly and the process exits with an error code instead.
class StartupFailureAsExit
{
public:
    explicit StartupFailureAsExit(const QByteArray& programName)
    {
        s_programName = programName;
        s_previous = qInstallMessageHandler(&Handle);
    }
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
        std::fprintf(stderr, "%s: %s\n", s_programName.constData(), qUtf8Printable(message));
        std::fflush(stderr);
        std::_Exit(1);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QByteArray s_programName;
};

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

void TApplication::Initialize(const TProgramIdentity& identity)
{
    SetErrorReporter(identity.name, identity.displayName);
    if (!QCoreApplication::instance()) {
        m_programName = identity.name.toLocal8Bit();
        m_argv[0] = m_programName.data();
        StartupFailureAsExit failureAsExit(m_programName);
        m_ownApplication = std::make_unique<QApplication>(m_argc, m_argv);
    }
    if (!identity.iconFolder.isEmpty())
        QApplication::setWindowIcon(LoadMainIcon(identity.iconFolder));
    InstallFormAccessibility();
    // Only the main form's closing ends the program, not the last visible window's.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::Adopt(std::unique_ptr<TForm> form, std::function<void()> clearReference)
{
    if (!m_mainForm) {
        m_mainForm = form.get();
        QObject::connect(m_mainForm, &TForm::Closed, m_mainForm, [] { QCoreApplication::exit(0); });
    } else {
        form->SetOwner(m_mainForm);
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

} // namespace Forms
