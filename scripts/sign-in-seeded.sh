#!/usr/bin/env bash
# Signs this device in as the first person of the demo company that
# `./run --connected` seeds: e-mail sign-in does not exist yet, so the run
# script takes that person's session token (the first of the seed file's
# people) from the seeding command's token file, asks the service for the
# whole session (GET /auth/session) and puts it in the session vault, where
# the app looks for it at start.
#
#   scripts/sign-in-seeded.sh SERVICE-URL TOKEN-FILE SEED-FILE
#
# The vault item is the one the shell reads for the service address: service
# "com.veltrin.secure-storage.v1", account "session:" followed by the SHA-256
# of the address in hexadecimal. The token never appears on a command line or
# in the log: it goes from the file to the request header to secret-tool's
# standard input.
set -euo pipefail
url=${1:?service url} tokens=${2:?token file} seed=${3:?seed file}

session=$(node --input-type=module -e '
  import { readFileSync } from "node:fs";
  const [url, file, seed] = process.argv.slice(1);
  const first = JSON.parse(readFileSync(seed, "utf8")).people?.[0]?.id;
  const token = JSON.parse(readFileSync(file, "utf8"))[first];
  if (typeof token !== "string" || !token) {
    console.error("The token file has no session for the first person of the seed file.");
    process.exit(1);
  }
  const answer = await fetch(`${url}/auth/session`, { headers: { authorization: `Bearer ${token}` } });
  if (!answer.ok) {
    console.error(`The service did not confirm the seeded session (status ${answer.status}).`);
    process.exit(1);
  }
  const s = await answer.json();
  process.stdout.write(JSON.stringify({ token, companyId: s.companyId, personId: s.personId,
                                        expiresAt: typeof s.expiresAt === "string" ? s.expiresAt : "" }));
' "$url" "$tokens" "$seed")

account="session:$(printf '%s' "$url" | sha256sum | cut -d' ' -f1)"
printf '%s' "$session" |
  secret-tool store --label="Veltrin session" service com.veltrin.secure-storage.v1 account "$account"
