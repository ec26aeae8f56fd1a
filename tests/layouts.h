#pragma once

// The window layouts (resources/*.ui) read as the tests need them: each control's place, where
// the game starts it.

#include <QFile>
#include <QList>
#include <QRect>
#include <QString>
#include <QXmlStreamReader>
#include <QtGlobal>

struct LaidOut {
    QString name;
    QString parent; // the widget it is placed in
    QRect start;    // its startGeometry where it has one, else its geometry
};

// Every widget of the layout below its top-level one, in the layout's order.
inline QList<LaidOut> laidOut(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the layout %s", qPrintable(path));
    QXmlStreamReader xml(&file);
    QList<LaidOut> found;
    QStringList open;      // the widgets around the reader, outermost first
    QList<int> foundIndex; // each open widget's entry in `found`, or -1 for the top-level one
    QString property;
    QRect rect;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("widget")) {
            const QString name = xml.attributes().value("name").toString();
            if (open.isEmpty()) {
                foundIndex << -1;
            } else {
                found << LaidOut{name, open.last(), {}};
                foundIndex << int(found.size()) - 1;
            }
            open << name;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("widget")) {
            open.removeLast();
            foundIndex.removeLast();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("property")) {
            property = xml.attributes().value("name").toString();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("rect")) {
            rect = {};
        } else if (xml.isStartElement() && !foundIndex.isEmpty() && foundIndex.last() >= 0 &&
                   (property == "geometry" || property == "startGeometry")) {
            const QString field = xml.name().toString();
            const int value = xml.readElementText().toInt();
            if (field == "x")
                rect.moveLeft(value);
            else if (field == "y")
                rect.moveTop(value);
            else if (field == "width")
                rect.setWidth(value);
            else if (field == "height")
                rect.setHeight(value);
        } else if (xml.isEndElement() && xml.name() == QLatin1String("rect") &&
                   !foundIndex.isEmpty() && foundIndex.last() >= 0) {
            LaidOut &control = found[foundIndex.last()];
            if (property == "startGeometry" || control.start.isNull())
                control.start = rect;
        }
    }
    if (xml.hasError())
        qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return found;
}
