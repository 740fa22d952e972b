// A short session with a real MCP client: handshake, tool listing and a few
// harmless calls chosen from what the server lists. Prints each step.
// Usage: node demo.mjs PROGRAM (HDB_INTEROP_WRAPPER may name a runner).
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { serverCommand } from './server_command.mjs';

// Actions that only report and change nothing, in the order to try them.
const readOnlyActions = ['status', 'list_windows'];

function show(label, value) {
  console.log(`\n== ${label}`);
  console.log(typeof value === 'string' ? value : JSON.stringify(value, null, 2));
}

function contentSummary(result) {
  return {
    isError: result.isError ?? false,
    content: (result.content ?? []).map((c) =>
      c.type === 'image' ? `[image ${c.mimeType}, ${Buffer.from(c.data, 'base64').length} bytes]` : c.text ?? c),
  };
}

// The calls to make with a tool: its read-only actions when it takes an
// `action`, one call without arguments when it needs none, else nothing.
function plannedCalls(tool) {
  const schema = tool.inputSchema ?? {};
  const actions = schema.properties?.action?.enum;
  if (Array.isArray(actions)) {
    return readOnlyActions.filter((a) => actions.includes(a)).map((action) => ({ action }));
  }
  if ((schema.required ?? []).length === 0 && tool.annotations?.readOnlyHint === true) return [{}];
  return [];
}

const program = process.argv[2];
const transport = new StdioClientTransport({ ...serverCommand(program), env: { ...process.env }, stderr: 'inherit' });
const client = new Client({ name: 'hdb-demo', version: '1.0.0' });
try {
  await client.connect(transport);
} catch (e) {
  console.error(`The server at ${program} did not complete the MCP handshake: ${e.message}`);
  process.exit(1);
}
try {
  show('initialize: server', client.getServerVersion());
  show('initialize: instructions', client.getInstructions() ?? '(none)');
  const { tools } = await client.listTools();
  show('tools/list', tools);
  for (const tool of tools) {
    for (const args of plannedCalls(tool)) {
      show(`tools/call ${tool.name} ${JSON.stringify(args)}`, contentSummary(await client.callTool({ name: tool.name, arguments: args })));
    }
  }
  await client.ping();
  show('ping', 'answered');
} finally {
  await client.close();
}
