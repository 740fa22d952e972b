// What every interop test and the demo share: how to start the server under
// test (HDB_INTEROP_SERVER is the program, HDB_INTEROP_WRAPPER an optional
// runner such as tools/wine-run.sh), a data folder of the caller's own, and
// a connected MCP client.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

export const underWine = Boolean(process.env.HDB_INTEROP_WRAPPER);

export function serverCommand(program = process.env.HDB_INTEROP_SERVER) {
  if (!program) throw new Error('HDB_INTEROP_SERVER is not set');
  const wrapper = process.env.HDB_INTEROP_WRAPPER;
  return wrapper ? { command: wrapper, args: [program] } : { command: program, args: [] };
}

// A new folder under the system's temporary folder: `home` as this process
// sees it, `serverHome` as the server does (a Windows program under Wine
// sees the Linux root as drive Z:), and `serverPath(name)` for a file in it.
export function ownDataFolder(prefix) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  const serverHome = underWine ? 'Z:' + home.replaceAll('/', '\\') : home;
  const serverPath = (name) => (underWine ? serverHome + '\\' + name : path.join(home, name));
  return { home, serverHome, serverPath };
}

// A client named `name` connected to the server started with `env`.
export async function connectClient({ env, name, program }) {
  const transport = new StdioClientTransport({ ...serverCommand(program), env, stderr: 'inherit' });
  const client = new Client({ name, version: '1.0.0' });
  await client.connect(transport);
  return client;
}

// One call of the tool: whether it failed, and its text without the
// connection line that the first result of a process starts with.
export async function callAction(client, action, args) {
  const result = await client.callTool({ name: 'halvenor_computer', arguments: { action, args } });
  const text = result.content.filter((c) => c.type === 'text').map((c) => c.text).join('\n');
  return { error: Boolean(result.isError), text: text.replace(/^✅ Đã kết nối[^\n]*\n/, '') };
}

// Writes the settings file of the data folder `home` as the panel would.
export function writeSettings(home, record) {
  fs.writeFileSync(path.join(home, 'settings.json'), JSON.stringify(record));
}
