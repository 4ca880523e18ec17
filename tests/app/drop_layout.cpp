// Linked into the program's own start-up (src/app/main.cpp) to make a test build of it whose
// layouts are broken. When the toolkit starts, before any window is created, the named layout
// resource of tiveron_app is unregistered; a broken layout brought by this test build, if any,
// is then the only one left under its name.

#include <QCoreApplication>

// Outside any namespace: Q_CLEANUP_RESOURCE declares the resource's function where it is used.
static void DropRealLayout()
{
#if defined(TIVERON_DROP_MAIN_LAYOUT)
    // qt_add_resources(tiveron_app "layouts" ...): TFRMMAIN.
    Q_CLEANUP_RESOURCE(layouts);
#endif
#if defined(TIVERON_DROP_ABOUT_LAYOUT)
    // qt_add_resources(tiveron_app "configured_layouts" ...): TFRMABOUT.
    Q_CLEANUP_RESOURCE(configured_layouts);
#endif
}

Q_COREAPP_STARTUP_FUNCTION(DropRealLayout)
