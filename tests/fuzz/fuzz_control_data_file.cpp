// SPDX-License-Identifier: BSD-3-Clause
// Fuzz target: any bytes as the control-data file, read the way the worksheet
// reads it at start-up. Either all six values arrive, in field order, or the
// reading stops with "Invalid numeric input" after the values
// before the bad token. Every value handed to a field is one that the field
// parser accepts again, and saving the restored fields and reading them back
// gives the same texts.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "input/control_data_format.h"
#include "input/field_reading.h"
#include "input/io_error.h"
#include "platform/program_texts.h"
#include "worksheet/control_data_file.h"

namespace {

// One directory for the whole run, standing in for the program's directory.
const QTemporaryDir& ProgramDirectory() {
    static const auto directory = [] {
        auto made = std::make_unique<QTemporaryDir>();
        FUZZ_CHECK(made->isValid());
        platform::SetControlDataFileName(QString::fromLatin1(platform::kControlDataFileName));
        return made;
    }();
    return *directory;
}

const worksheet::ControlDataPlaces& Places() {
    static const worksheet::ControlDataPlaces places{ProgramDirectory().path(), QString()};
    return places;
}

struct Loaded {
    QStringList texts;
    std::optional<input::IoFault> fault; // none: no error
};

Loaded Load() {
    Loaded loaded;
    try {
        worksheet::LoadPreviousData(Places(), [&](int index, const QString& text) {
            FUZZ_CHECK(index == loaded.texts.size());
            loaded.texts << text;
        });
    } catch (const input::IoError& error) {
        loaded.fault = error.Fault();
    }
    return loaded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = QDir(ProgramDirectory().path())
                             .filePath(QString::fromLatin1(platform::kControlDataFileName));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
                   static_cast<qint64>(size));
    }

    const Loaded first = Load();
    if (!first.fault) {
        FUZZ_CHECK(first.texts.size() == input::kRestoredFields);
    } else {
        FUZZ_CHECK(*first.fault == input::IoFault::InvalidNumericInput);
        FUZZ_CHECK(first.texts.size() < input::kRestoredFields);
    }

    for (const QString& text : first.texts) {
        FUZZ_CHECK(!text.isEmpty());
        const input::FieldReading reading = input::ParseFieldText(text.toStdString(), "Field:");
        FUZZ_CHECK(reading.Ok());
        FUZZ_CHECK(std::isfinite(reading.Value));
    }

    // The restored texts, saved as Compute saves them and read back, are
    // restored as the same texts: six significant digits are a fixed point,
    // even for values far from 1 (1e-300) written in plain notation hundreds
    // of characters long.
    std::vector<std::string> fields;
    for (const QString& text : first.texts)
        fields.push_back(text.toStdString());
    while (fields.size() < 8)
        fields.push_back("0");
    worksheet::SaveCurrentData(Places(), fields);
    const Loaded second = Load();
    FUZZ_CHECK(!second.fault);
    for (int i = 0; i < first.texts.size(); ++i)
        FUZZ_CHECK(second.texts[i] == first.texts[i]);

    worksheet::DeleteControlData(Places());
    FUZZ_CHECK(!QFile::exists(path));
    return 0;
}
