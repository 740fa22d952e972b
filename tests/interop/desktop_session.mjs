// A client session with the real server on a desktop: under Wine beside a
// real Notepad, natively on a simulated desktop made from `scene`, whose
// journal of effects is written to `journalPath` for the test to read back.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { connectClient } from './server_command.mjs';

export async function openDesktopSession({ home, serverHome, journalPath, scene, clientName }) {
  const env = { ...process.env, HDB_HOME: serverHome, HDB_CLIENT: 'claude' };
  let notepad;
  if (process.env.HDB_INTEROP_WRAPPER) {
    notepad = spawn(process.env.HDB_INTEROP_WRAPPER, ['notepad'], { stdio: 'ignore', env });
    await sleep(3000);
  } else {
    const scenePath = path.join(home, 'scene.json');
    fs.writeFileSync(scenePath, JSON.stringify(scene));
    env.HDB_SIM_SCENE = scenePath;
    env.HDB_SIM_JOURNAL = journalPath;
  }
  const client = await connectClient({ env, name: clientName });
  return {
    client,
    async close() {
      await client.close();
      notepad?.kill();
    },
  };
}
