// A short session with a real MCP client: handshake, tool listing and the
// calls of a short session with the server's tool. Prints each step.
// Usage: node demo.mjs PROGRAM (HDB_INTEROP_WRAPPER may name a runner).
import fs from 'node:fs';
import { connectClient, ownDataFolder } from './server_command.mjs';

// The session with halvenor_computer: the report, a pinned note written and
// read back, the settings report, a call refused by its arguments, the
// emergency stop and a call it refuses, and the report once more.
const session = [
  { why: 'Ask for the status report', action: 'status' },
  { why: 'Pin a note for the AI', action: 'notes', args: { add: 'Tên tôi là An, trả lời bằng tiếng Việt' } },
  { why: 'Read the pinned notes back', action: 'notes' },
  { why: 'Ask for the safety settings report', action: 'settings', args: {} },
  { why: 'Click with a missing argument: the server refuses it', action: 'click', args: { x: 10 } },
  { why: 'Set the emergency stop', action: 'settings', args: { stop: true } },
  { why: 'Any gated call is now refused', action: 'notes' },
  { why: 'The status report still answers', action: 'status' },
];

function show(label, value) {
  console.log(`\n== ${label}`);
  console.log(typeof value === 'string' ? value : JSON.stringify(value, null, 2));
}

// A call's result as the AI reads it: each item on its own lines.
function showResult(label, result) {
  console.log(`\n== ${label}${result.isError ? '  -> error result' : ''}`);
  for (const c of result.content ?? []) {
    console.log(c.type === 'image' ? `[image ${c.mimeType}, ${Buffer.from(c.data, 'base64').length} bytes]` : c.text ?? c);
  }
}

// The calls to make with a tool: the session for the tool that takes an
// `action`, one call without arguments for a read-only tool that needs none.
function plannedCalls(tool) {
  const schema = tool.inputSchema ?? {};
  const actions = schema.properties?.action?.enum;
  if (Array.isArray(actions)) {
    return session.filter((call) => actions.includes(call.action))
      .map(({ why, ...call }) => ({ why, args: call }));
  }
  if ((schema.required ?? []).length === 0 && tool.annotations?.readOnlyHint === true) {
    return [{ why: 'Call the read-only tool', args: {} }];
  }
  return [];
}

// A data folder of the demo's own, so that its note and its stop touch
// nothing of the user's; a Windows program under Wine sees / as drive Z:.
const { home, serverHome } = ownDataFolder('hdb-demo-');

const program = process.argv[2];
let client;
try {
  client = await connectClient({ env: { ...process.env, HDB_HOME: serverHome }, name: 'hdb-demo', program });
} catch (e) {
  console.error(`The server at ${program} did not complete the MCP handshake: ${e.message}`);
  process.exit(1);
}
try {
  console.log('\nConnected: the MCP handshake is done.');
  show('initialize: server', client.getServerVersion());
  show('initialize: instructions', client.getInstructions() ?? '(none)');
  console.log('\nListing the tools the server offers.');
  const { tools } = await client.listTools();
  show('tools/list', tools);
  for (const tool of tools) {
    for (const { why, args } of plannedCalls(tool)) {
      console.log(`\n${why}.`);
      showResult(`tools/call ${tool.name} ${JSON.stringify(args)}`, await client.callTool({ name: tool.name, arguments: args }));
    }
  }
  console.log('\nChecking that the server still answers a ping.');
  await client.ping();
  show('ping', 'answered');
} finally {
  await client.close();
  fs.rmSync(home, { recursive: true, force: true });
}
