// Polish has three plural forms: one for 1; a "few" form for numbers ending
// in 2, 3 or 4 except 12 to 14; and a "many" form for 0, 5 and more, and the
// teens.

export function polishPlural(count: number, one: string, few: string, many: string): string {
  const whole = Math.abs(Math.trunc(count));
  if (whole === 1 && Number.isInteger(count)) return one;
  const lastDigit = whole % 10;
  const lastTwo = whole % 100;
  if (lastDigit >= 2 && lastDigit <= 4 && (lastTwo < 12 || lastTwo > 14)) return few;
  return many;
}
