// Qt registers these resources by calling their functions by name when the application starts;
// trayface.exe is linked without them (cmake/WindowsQtResources.cmake), so each registration
// has nothing to register. 1 is what a registration that succeeded returns.

int qInitResources_qstyle();
int qCleanupResources_qstyle();
int qInitResources_qpdf();
int qCleanupResources_qpdf();

int qInitResources_qstyle()
{
    return 1;
}

int qCleanupResources_qstyle()
{
    return 1;
}

int qInitResources_qpdf()
{
    return 1;
}

int qCleanupResources_qpdf()
{
    return 1;
}
