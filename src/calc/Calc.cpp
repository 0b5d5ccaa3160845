// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/Calc.h"

#include <cmath>

namespace vx {

namespace {

using enum Field;

// Exact decimal constants of the formulas.
struct Constants {
    Decimal n1 = Decimal::fromInt(1);
    Decimal n2 = Decimal::fromInt(2);
    Decimal n6 = Decimal::fromInt(6);
    Decimal n10 = Decimal::fromInt(10);
    Decimal n12 = Decimal::fromInt(12);
    Decimal n90 = Decimal::fromInt(90);
    Decimal n100 = Decimal::fromInt(100);
    Decimal n120 = Decimal::fromInt(120);
    Decimal n300 = Decimal::fromInt(300);
    Decimal n360 = Decimal::fromInt(360);
    Decimal n1000 = Decimal::fromInt(1000);
    Decimal n1000000 = Decimal::fromInt(1000000);
    // Parsed from text because 25.4, like the other fractions here, has no exact binary double.
    Decimal millimetresPerInch = *Decimal::fromText("25.4");
    Decimal k0546 = *Decimal::fromText("0.546");
    Decimal k206 = *Decimal::fromText("2.06");
    Decimal inchesPerMetre = *Decimal::fromText("39.37");
    Decimal k45 = *Decimal::fromText("4.5");
    Decimal k0996 = *Decimal::fromText("0.996");
    Decimal micro = *Decimal::fromText("0.000001");
    Decimal pico = *Decimal::fromText("0.000000000001");
};

// The set is built on the first call and shared from then on, so the texts are parsed once.
const Constants& k() {
    static const Constants constants;
    return constants;
}

// A floating-point result outside the reals becomes 0 rather than reaching a field.
Decimal fromFinite(double value) {
    return std::isfinite(value) ? Decimal::fromDouble(value) : Decimal();
}

// The wavelength at F in the unit system's length unit: 300 / F metres.
Decimal wavelength(const Record& r, UnitSystem units) {
    // At 7 MHz this is 42.857 m, returned as 42857 mm or 1687.3 inches.
    const Decimal metres = k().n300 / r[F];
    return metres * (units == UnitSystem::Metric ? k().n1000 : k().inchesPerMetre);
}

// Cylinder section.

void cylinderLength(Record& r) {
    r.set(CCL, r[CD] * r[LD]);
}

// The formula gives pFd for a diameter in inches, hence the divisor for millimetres. With LD 5 and
// CD 4 inches: (0.546 × 5 + 2.06) × 4 = 19.16.
void capacitance(Record& r, UnitSystem units) {
    Decimal c = ((k().k0546 * r[LD]) + k().k206) * r[CD];
    if (units == UnitSystem::Metric) c = c / unitDivisor(units);
    r.set(C, c);
}

// F in MHz and C in pFd leave a factor of a million: 7 MHz and 20 pFd give about 1137 ohms.
void reactance(Record& r) {
    r.set(XC, k().n1000000 / (((pi() * k().n2) * r[F]) * r[C]));
}

// The first BW assumes 120 ohms and serves to derive RR; the second is worked out again from the
// RR that was stored. In exact arithmetic F and C cancel and RR comes back as 120, so the steps
// depend on XC being current and must keep this order.
void bandwidthAndResistance(Record& r) {
    const Decimal f2 = r[F] * r[F];
    r.set(BW, ((((k().n120 * r[C]) * k().n2) * pi()) * f2) / k().n1000);
    r.set(RR, (r[XC] * r[BW]) / (r[F] * k().n1000));
    r.set(BW, ((((r[RR] * r[C]) * k().n2) * pi()) * f2) / k().n1000);
}

void quality(Record& r) {
    r.set(Q, r[XC] / r[RR]);
}

// Leaves a partial sum in TL, both cylinders and one spacing of CD, which totalLength completes
// once the coil length is known.
void cylinderPartOfLength(Record& r) {
    r.set(TL, ((k().n2 * r[CD]) * r[LD]) + r[CD]);
}

// Adds the second spacing and the coil to what TL already holds, so it must run exactly once after
// cylinderPartOfLength; a second call would count them twice. With CD 4, LD 5 and CL 3, TL goes
// from 44 to 51.
void totalLength(Record& r) {
    r.set(TL, (r[CD] + r[CL]) + r[TL]);
}

void percentageOfWavelength(Record& r, UnitSystem units) {
    r.set(PWL, (r[TL] * k().n100) / wavelength(r, units));
}

// Tuning coil.

void turnsPerLength(Record& r) {
    r.set(TPI, k().n1 / r[SP]);
}

void ratio(Record& r) {
    r.set(RAT, r[CL] / r[CCL]);
}

void coilCapacitance(Record& r) {
    r.set(ECC, r[C] / r[FAC]);
}

void cylinderToWireCapacitance(Record& r, UnitSystem units) {
    // The logarithm needs CD / WD above 1.
    if (r[WD].isZero() || r[CD] <= r[WD]) {
        r.set(EWC, Decimal());
        return;
    }
    const double ratio = (r[CD] / r[WD]).toDouble();
    double e = 0.614 / std::log10(ratio) * r[LD].toDouble() * r[CD].toDouble();
    // The ratio under the logarithm has no unit; just the CD factor has to be brought to inches.
    if (units == UnitSystem::Metric) e /= unitDivisor(units).toDouble();
    r.set(EWC, fromFinite(e));
}

// Solves the resonance condition L = 1 / (w² × C) for the sum of the three capacitances, so C, EWC
// and ECC must be set before. Hertz and farads go in and microhenries come out: 10 pFd in all at 7
// MHz needs about 51.7 µH.
void coilInductance(Record& r) {
    const Decimal w = ((pi() * k().n2) * r[F]) * k().n1000000;
    const Decimal w2 = w * w;
    const Decimal s = ((r[C] + r[EWC]) + r[ECC]) * k().pico;
    const Decimal t = w2 * s;
    r.set(CI, (k().n1 / t) * k().n1000000);
}

void coilTurnsStep(Record& r, UnitSystem units) {
    r.set(NT, coilTurns(r[CI], r[SP], r[CCD], units));
}

void coilLength(Record& r) {
    r.set(CL, r[NT] * r[SP]);
}

void coilWireLength(Record& r) {
    r.set(LW, (r[NT] * r[CCD]) * pi());
}

// Phasing coil, source coil and efficiency.

void wireDiameterCopies(Record& r) {
    r.set(PCWD, r[WD]);
    r.set(SCWD, r[WD]);
}

// One sixtieth of a wavelength, 6 of its 360 degrees: about 28.1 inches at 7 MHz.
void phasingWireLength(Record& r, UnitSystem units) {
    r.set(LPW, (wavelength(r, units) / k().n360) * k().n6);
}

void phasingCoilTurns(Record& r) {
    r.set(PCNT, r[LPW] / (pi() * r[PCCD]));
}

// The resistance grows with the square root of the frequency, as the skin effect has it. The
// lengths enter as LW / WD, so inches and millimetres give the same ohms and no unit divisor is
// needed. A zero wire diameter would divide by zero and yields 0 instead.
void wireResistance(Record& r) {
    if (r[WD].isZero()) {
        r.set(WR, Decimal());
        return;
    }
    const double kw = (k().k0996 * k().micro).toDouble();
    const double q = std::sqrt((r[F] * k().n1000000).toDouble());
    const double ohms = kw * q / r[WD].toDouble() * r[LW].toDouble() / 12.0;
    r.set(WR, fromFinite(ohms));
}

// A measured bandwidth, when entered, replaces the computed resistance: MRR is derived from it and
// used for both results. Otherwise RR is used and MRR keeps its earlier value. With 120 ohms
// against 30 ohms of wire, AE is 80 and V is 0; at 60 ohms V is -50.
void efficiency(Record& r) {
    if (!r[MBW].isZero()) r.set(MRR, (r[XC] * r[MBW]) / (r[F] * k().n1000));
    const Decimal& resistance = r[MBW].isZero() ? r[RR] : r[MRR];
    r.set(AE, (resistance / (resistance + r[WR])) * k().n100);
    r.set(V, ((resistance - k().n120) / k().n120) * k().n100);
}

// The efficiency as decibels, zero or negative up to 100 %: an AE of 50 gives -3.01.
void loss(Record& r) {
    const double a = (r[AE] / k().n100).toDouble();
    if (!(a > 0.0)) {  // no logarithm of zero or below
        r.set(DBL, Decimal());
        return;
    }
    r.set(DBL, fromFinite(10.0 * std::log10(a)).rounded(2));
}

// Takes the share of the tuning coil's inductance that DPS is of 90 degrees: with 6, a 45 µH coil
// gives 3 µH.
void sourceCoilInductance(Record& r) {
    r.set(SCI, (r[CI] / k().n90) * r[DPS]);
}

void sourceCoilTurns(Record& r, UnitSystem units) {
    r.set(SCT, coilTurns(r[SCI], r[SP], r[SCD], units));
}

void sourceCoilLength(Record& r) {
    r.set(SCL, r[SCT] * r[SCWD]);
}

void sourceCoilReactance(Record& r) {
    r.set(XSC, ((pi() * k().n2) * r[F]) * r[SCI]);
}

void sourceCoilWireLength(Record& r) {
    r.set(SCWL, (r[SCT] * r[SCD]) * pi());
}

}  // namespace

Decimal unitDivisor(UnitSystem units) {
    return units == UnitSystem::Metric ? k().millimetresPerInch : k().n1;
}

// The positive root of Wheeler's quadratic in n, with lengths brought to inches. For 10 µH,
// spacing 0.1 and diameter 2, a is 10, x is 100 + 360 = 460 and the divisor is 2, so the result is
// (10 + 21.45) / 2 = 15.72 turns. The zero diameter is caught first, as it would make that divisor
// zero.
Decimal coilTurns(const Decimal& inductance, const Decimal& spacing, const Decimal& diameter,
                  UnitSystem units) {
    if (diameter.isZero()) return Decimal();
    const Decimal u = unitDivisor(units);
    const Decimal a = ((k().n10 * inductance) * spacing) / u;
    const Decimal dd = diameter / u;
    const Decimal x = a * a + ((dd * dd * dd) * k().k45) * inductance;
    if (x.sign() < 0) return Decimal();
    const double q = std::sqrt(x.toDouble());
    const double b = ((dd * dd) / k().n2).toDouble();
    return fromFinite((a.toDouble() + q) / b);
}

// Runs the steps in order of dependence on the one record, each reading fields that earlier steps
// stored: capacitance, then reactance and resistance, then the tuning coil, then losses, the
// source coil and the lengths. Guards and defaults are written into the record itself, so they
// remain as its new entries. A step moved ahead of its inputs would silently use the values of the
// previous run.
void fullRecalculation(Record& r, UnitSystem units) {
    // FAC divides the capacitance in coilCapacitance; anything below 1, zero included, becomes 2.
    if (r[FAC] < k().n1) r.set(FAC, k().n2);
    wireDiameterCopies(r);
    // Turns closer than the wire is thick would overlap. This must precede every step that reads
    // SP, from TPI to the coil length.
    if (r[SP] < r[WD]) r.set(SP, r[WD]);
    turnsPerLength(r);
    cylinderLength(r);
    capacitance(r, units);
    reactance(r);
    bandwidthAndResistance(r);
    quality(r);
    cylinderPartOfLength(r);
    phasingWireLength(r, units);
    // An unset diameter takes the cylinder's before phasingCoilTurns divides by it.
    if (r[PCCD].isZero()) r.set(PCCD, r[CD]);
    phasingCoilTurns(r);
    ratio(r);  // with the coil length of the previous run
    coilCapacitance(r);
    cylinderToWireCapacitance(r, units);
    coilInductance(r);
    coilTurnsStep(r, units);
    coilLength(r);
    coilWireLength(r);
    wireResistance(r);
    efficiency(r);
    loss(r);
    // The source coil's defaults wait until here but must come before its inductance and turns; a
    // zero SCD would give no turns.
    if (r[SCD].isZero()) r.set(SCD, r[CCD]);
    if (r[DPS].isZero()) r.set(DPS, k().n6);
    sourceCoilInductance(r);
    sourceCoilTurns(r, units);
    sourceCoilLength(r);
    sourceCoilReactance(r);
    sourceCoilWireLength(r);
    totalLength(r);
    percentageOfWavelength(r, units);
}

// The coil steps form one chain, inductance to turns to length to wire, and a trigger enters it
// after the value it stands for. Typing NT therefore keeps that number and refreshes what follows
// from it. Fields outside the chain, such as TL and AE, keep the values of the last full run.
void partialRecalculation(Record& r, PartialTrigger trigger, UnitSystem units) {
    switch (trigger) {
        case PartialTrigger::LD:
            cylinderLength(r);
            return;
        case PartialTrigger::PCCD:
            phasingCoilTurns(r);
            return;
        case PartialTrigger::ECC:
            coilInductance(r);
            [[fallthrough]];
        case PartialTrigger::CI:
            coilTurnsStep(r, units);
            [[fallthrough]];
        case PartialTrigger::NT:
            coilLength(r);
            [[fallthrough]];
        case PartialTrigger::CL:
            coilWireLength(r);
            return;
    }
}

}  // namespace vx
