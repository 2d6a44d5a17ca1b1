#pragma once

#include <QObject>
#include <QUrl>

#include <vector>

// Stands in for the desktop's handler of a URL scheme and keeps what it was asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls.push_back(url); }
};
