// This month's revenue against its sales goal.

export interface GoalPace {
  /** Day of the month and the month's length, local time. */
  day: number;
  daysInMonth: number;
  /** What the goal asks by today: goal × day ÷ days in the month. */
  pace: number;
  /** How far the revenue is behind the pace, at least 0. */
  behind: number;
  /** Revenue ÷ goal × 100. */
  percent: number;
  /** Goal − revenue, at least 0. */
  remaining: number;
  /** The month's closing at today's daily average. */
  forecast: number;
  reached: boolean;
}

export function goalPace(goal: number, revenue: number, now: number): GoalPace {
  const today = new Date(now);
  const day = today.getDate();
  const daysInMonth = new Date(today.getFullYear(), today.getMonth() + 1, 0).getDate();
  const pace = (goal * day) / daysInMonth;
  return {
    day,
    daysInMonth,
    pace,
    behind: Math.max(0, pace - revenue),
    percent: goal > 0 ? (revenue / goal) * 100 : 0,
    remaining: Math.max(0, goal - revenue),
    forecast: (revenue / day) * daysInMonth,
    reached: goal > 0 && revenue >= goal,
  };
}

/** "Previsão de fechamento baseada na média diária dos 1 dia corridos." and the plural. */
export function forecastSentence(day: number): string {
  return `Previsão de fechamento baseada na média diária dos ${day} ${day === 1 ? "dia" : "dias"} corridos.`;
}
