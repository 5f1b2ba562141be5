/*
 * Builds a CJump from a CJumpValues in steps: the constructor gets the number, date, time and
 * offset, then Set gets the editable values, and for the Import kind the measured ones are written
 * directly afterwards.
 */
#include "exchange/jumpvalues.h"

std::unique_ptr<CJump> MakeJump(const CJumpValues& values, int number)
{
    const COleDateTime* time = values.timeOfDay ? &*values.timeOfDay : nullptr;
    CDateTimeTz when(values.date, time);
    // Puts the value just built back in, together with the row's offset, which the constructor was
    // not given.
    when.Set(when.GetValue(), values.offset);
    auto jump = std::make_unique<CJump>(number, when, COleDateTime::GetCurrentUtcTime());
    // cpTime is not part of this edit and reaches the jump only in the Import branch below;
    // designated initialisers must follow the order of CJumpEdit's members.
    jump->Set(CJumpEdit{
        .number = number,
        .date = values.date,
        .timeOfDay = values.timeOfDay,
        .kind = values.kind,
        .exit = values.exit,
        .open = values.open,
        .ffTime = values.ffTime,
        .vMax = values.vMax,
        .vAvg = values.vAvg,
        .windDirection = values.windDirection,
        .windSpeed = values.windSpeed,
        .rigNumber = values.rigNumber,
        .equipmentDescription = values.equipmentDescription,
        .malfunction = values.malfunction,
        .place = values.place,
        .aircraft = values.aircraft,
        .type = values.type,
        .landing = values.landing,
        .size = values.size,
        .points = values.points,
        .team = values.team,
        .noteText = values.noteText,
        .signer = values.signer,
        .signatureLines = values.signatureLines,
    });
    if (values.kind == FallrateKind::Import) {
        // Set leaves an Import jump's measured values alone; these are the measured values.
        CJumpFallrate& fallrate = jump->GetFallrate();
        fallrate.SetExit(values.exit);
        fallrate.SetOpen(values.open);
        fallrate.SetFfTime(values.ffTime);
        fallrate.SetCpTime(values.cpTime);
        fallrate.SetVMax(values.vMax);
        fallrate.SetVAvg(values.vAvg);
    }
    return jump;
}
