#pragma once

#include <QString>
#include <stdexcept>

// An error of the database engine, or a run-time error of the program, carrying
// the number the windows show and test for (3050 locked file, 481 bad picture, ...).
class EngineError : public std::runtime_error
{
public:
    EngineError(int number, const QString &text)
        : std::runtime_error(text.toStdString()), m_number(number), m_text(text) {}

    int number() const { return m_number; }
    QString text() const { return m_text; }

private:
    int m_number;
    QString m_text;
};

// Engine and run-time error numbers that the windows react to.
namespace ErrorNumber {
constexpr int InvalidProcedureCall = 5;
constexpr int Overflow = 6;
constexpr int SubscriptOutOfRange = 9;
constexpr int TypeMismatch = 13;
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int DiskFull = 61;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int ObjectNotSet = 91;
constexpr int InvalidPropertyValue = 380;
constexpr int InvalidArrayIndex = 381;
constexpr int TopmostModalForm = 402;
constexpr int InvalidPicture = 481;
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateValue = 3022;
constexpr int ReadOnly = 3027;
constexpr int FileNotFoundByEngine = 3024;
constexpr int ItemNotFound = 3265;
constexpr int FileLocked = 3050;
constexpr int FieldTooSmall = 3163;
constexpr int ValueRequired = 3314;
constexpr int UnrecognizedFormat = 3343;
constexpr int ConversionError = 3421;
constexpr int EngineGeneral = 3000;
}
