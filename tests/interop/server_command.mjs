// How to start the server under test: HDB_INTEROP_SERVER is the program,
// HDB_INTEROP_WRAPPER (optional) a runner such as tools/wine-run.sh.
export function serverCommand(program = process.env.HDB_INTEROP_SERVER) {
  if (!program) throw new Error('HDB_INTEROP_SERVER is not set');
  const wrapper = process.env.HDB_INTEROP_WRAPPER;
  return wrapper ? { command: wrapper, args: [program] } : { command: program, args: [] };
}
