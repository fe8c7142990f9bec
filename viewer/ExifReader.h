#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <memory>

class QImage;
class QIODevice;

// The camera values of one EXIF segment (APP1), as the property text shows
// them. parse() reads the segment as it stands in the file, beginning with its
// two length bytes; every read is checked against the segment's end.
class ExifRecord
{
public:
    enum Result { Ok = 0, NoExif = 1983, UnknownByteOrder = 1984, Damaged = 1985 };

    int parse(const uchar *segment, unsigned length);
    void clear();

    QByteArray cameraMake;
    QByteArray cameraModel;
    int orientation = 0;
    QByteArray software;
    QByteArray originalDateTime;
    double exposureTime = 0;
    double fNumber = 0;
    int exposureProgram = 0;
    int isoSpeed = 0;
    double exposureBias = 0;
    double subjectDistance = 0;
    int meteringMode = 0;
    int lightSource = 0;
    int flash = 64;
    double focalLength = 0;
    int whiteBalance = 65535;
    char latitudeRef = 0;
    char longitudeRef = 0;
    double latitude[3] = {0, 0, 0};
    double longitude[3] = {0, 0, 0};
    int altitudeRef = 2;
    double altitude = 0;
};

// The estimated quality of the first quantisation tables of a DQT segment
// (starting with its two length bytes); -1 when the segment holds no table 0.
int estimateJpegQuality(const uchar *segment, int length);

// "jpg" and "jpeg" in any case.
bool isJpegFormat(const QString &format);

// Walks the segments of a JPEG file: the quality of its first quantisation
// table and the first EXIF segment. One per picture record.
class ExifReader
{
    Q_DECLARE_TR_FUNCTIONS(ImageWrapper)

public:
    enum StateBit { WalkDone = 1, ExifRead = 2 };

    ExifReader();
    ~ExifReader();

    bool load(const QString &path);
    // The walk over an open device (the file's bytes).
    bool walk(QIODevice *device);

    void applyOrientation(QImage &picture) const;

    int state() const { return m_state; }
    int quality() const { return m_quality; }
    const ExifRecord &record() const { return *m_record; }

    QString orientationText() const;
    QString exposureProgramText() const;
    QString flashText() const;
    QString meteringModeText() const;
    QString lightSourceText() const;
    QString whiteBalanceText() const;
    QString latitudeText() const;
    QString longitudeText() const;
    QString altitudeText() const;
    QString originalDateTimeText() const;

    // EXIF texts are Latin-1 up to the first NUL.
    static QString latin1Text(const QByteArray &bytes);

private:
    QString m_path;
    int m_state = 0;
    int m_quality = -1;
    std::unique_ptr<ExifRecord> m_record;
};
