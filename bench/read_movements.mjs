// The Node reference of the benchmark: every movement through better-sqlite3,
// .all() then JSON.stringify. Prints the median milliseconds and the size.
// Usage: node read_movements.mjs <database file> <runs>
import Database from 'better-sqlite3';

const [file, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const db = new Database(file, { readonly: true });
const statement = db.prepare('SELECT * FROM movements');
JSON.stringify(statement.all());
const times = [];
let size = 0;
for (let i = 0; i < runs; i += 1) {
  const start = process.hrtime.bigint();
  size = JSON.stringify(statement.all()).length;
  times.push(Number(process.hrtime.bigint() - start) / 1e6);
}
times.sort((a, b) => a - b);
console.log(`${times[Math.floor(times.length / 2)]} ${size}`);
db.close();
