#include "main_icon.h"

#include <QDir>

namespace Forms {

QIcon LoadMainIcon(const QString& folder)
{
    QIcon icon;
    const QDir directory(folder);
    const QStringList files = directory.entryList(QDir::Files);
    for (const QString& file : files)
        icon.addFile(directory.filePath(file));
    return icon;
}

} // namespace Forms
